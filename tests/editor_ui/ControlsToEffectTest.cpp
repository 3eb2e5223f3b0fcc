// The panel's controls driven with the mouse (scripted pointer states
// through the headless backend), and what reaches the effect and the host.
#include "EditorUiTestSupport.h"

#include <cmath>
#include <string>

namespace tyx::test {
namespace {

constexpr CPoint kCentreSlider(464, 46);
constexpr CPoint kDisplaySlider(548, 42);
constexpr CPoint kLeftStep(444, 46);
constexpr CPoint kRightStep(483, 46);
constexpr CPoint kModeLeft(460, 28);
constexpr CPoint kModeRight(469, 28);
constexpr CPoint kPower(829, 55);
constexpr CPoint kFeedback(217, 42);
constexpr float kMs = 1.0f / 3200.0f; // one millisecond of the delay parameter

class ControlsToEffectTest : public EditorUiTest {
protected:
    void SetUp() override { openEditor(); }
    void dragUp(CPoint from, int rounds = 20) { drag(from.h, from.v, 0, -20, rounds); }
    void dragDown(CPoint from, int rounds = 20) { drag(from.h, from.v, 0, 20, rounds); }
    void clockModeOn() { effect->setParameter(15, kOn); }
};

TEST_F(ControlsToEffectTest, InfiniteRepeatLocksTheDelayTimeAndTheMode)
{
    effect->setParameter(3, 0.25f);
    effect->setParameter(13, kOn);
    struct Gesture {
        const char* name;
        std::function<void()> act;
    };
    const Gesture gestures[] = {
        {"centre slider drag", [&] { dragUp(kCentreSlider); }},
        {"display slider drag", [&] { dragDown(kDisplaySlider); }},
        {"left step", [&] { press(kLeftStep.h, kLeftStep.v, kLButton); }},
        {"right step with Control", [&] { press(kRightStep.h, kRightStep.v, kLButton | kControl); }},
        {"mode switch", [&] { click(kModeRight.h, kModeRight.v, kLButton); }},
    };
    for (bool clock : {false, true}) {
        effect->setParameter(15, clock ? kOn : kOff);
        const float delay = parameter(3), mode = parameter(15), num = parameter(16), den = parameter(17);
        const float tempo = effect->getTempo();
        for (const Gesture& gesture : gestures) {
            SCOPED_TRACE(std::string(gesture.name) + (clock ? " in clock mode" : " in delay mode"));
            host.calls.clear();
            gesture.act();
            EXPECT_FLOAT_EQ(parameter(3), delay);
            EXPECT_FLOAT_EQ(parameter(15), mode);
            EXPECT_FLOAT_EQ(parameter(16), num);
            EXPECT_FLOAT_EQ(parameter(17), den);
            EXPECT_FLOAT_EQ(effect->getTempo(), tempo);
            EXPECT_TRUE(automatesOf(3).empty() && automatesOf(15).empty() && automatesOf(16).empty() &&
                        automatesOf(17).empty());
            // The moved controls are back at the effect's values: the
            // delay, or in clock mode the tempo.
            const float position = clock ? std::sqrt(tempo / 400.0f) : std::sqrt(delay);
            EXPECT_FLOAT_EQ(editor->getCentreSlider()->getValue(), position);
            EXPECT_FLOAT_EQ(editor->getDisplaySlider()->getValue(), position);
            EXPECT_FLOAT_EQ(editor->getModeSwitch()->getValue(), mode);
        }
    }
}

struct StepCase {
    bool clock;
    bool right;
    int32_t modifiers;
    int index; // the parameter stepped
    float before;
    float after;
};

TEST_F(ControlsToEffectTest, StepButtonsMoveByTheirFactorsWrapAndStopAtTheEnds)
{
    const StepCase cases[] = {
        // Delay mode: 1, 10 or 100 ms, held at 0 and at 3200 ms.
        {false, false, 0, 3, 0.5f, 0.5f - kMs},
        {false, true, 0, 3, 0.5f, 0.5f + kMs},
        {false, false, kShift, 3, 0.5f, 0.5f - 10 * kMs},
        {false, true, kControl, 3, 0.5f, 0.5f + 100 * kMs},
        {false, true, kControl | kShift, 3, 0.5f, 0.5f + 100 * kMs}, // Control wins
        {false, false, 0, 3, 0.0f, 0.0f},
        {false, false, kControl, 3, 50 * kMs, 0.0f},
        {false, true, 0, 3, 1.0f, 1.0f},
        {false, true, kControl, 3, 1.0f - 50 * kMs, 1.0f},
        // Clock mode: a plain click steps Num (left) or Den (right) up and
        // wraps to the bottom; Shift or Control steps down and wraps to the top.
        {true, false, 0, 16, numValue(1), numValue(1) + 0.2f},
        {true, false, 0, 16, 0.8f, 1.0f},
        {true, false, 0, 16, 1.0f, 0.0f},
        {true, false, kShift, 16, 0.0f, 1.0f},
        {true, false, kControl, 16, numValue(3), numValue(3) - 0.2f},
        {true, true, 0, 17, denValue(4), denValue(4) + 0.07692308f},
        {true, true, 0, 17, 1.0f, 0.0f},
        {true, true, kShift, 17, 0.0f, 1.0f},
        {true, true, kControl, 17, denValue(6), denValue(6) - 0.07692308f},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(std::string(c.clock ? "clock " : "delay ") + (c.right ? "right" : "left") + " modifiers " +
                     std::to_string(c.modifiers) + " from " + std::to_string(c.before));
        effect->setParameter(15, kOff);
        effect->setParameter(c.index, c.before);
        effect->setParameter(15, c.clock ? kOn : kOff);
        host.calls.clear();
        const float delayBefore = parameter(3);
        const CPoint at = c.right ? kRightStep : kLeftStep;
        press(at.h, at.v, kLButton | c.modifiers);
        EXPECT_NEAR(parameter(c.index), c.after, 1e-6f);
        EXPECT_FLOAT_EQ((c.right ? editor->getRightStepButton() : editor->getLeftStepButton())->getValue(), 0.0f);
        // One step per press, announced to the host as an edit.
        const std::vector<HostCall> calls = editCallsFor(c.index);
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit);
        EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
        if (!c.clock) {
            EXPECT_NEAR(editor->getCentreSlider()->getValue(), std::sqrt(parameter(3)), 1e-6f);
            EXPECT_NEAR(editor->getDisplaySlider()->getValue(), std::sqrt(parameter(3)), 1e-6f);
        } else {
            // When the clock moved the delay, the host is told, inside an edit.
            const std::vector<HostCall> delay = editCallsFor(3);
            ASSERT_EQ(delay.size(), parameter(3) != delayBefore ? 3u : 0u);
            if (delay.empty()) continue;
            EXPECT_EQ(delay[0].opcode, audioMasterBeginEdit);
            EXPECT_EQ(delay[1].opcode, audioMasterAutomate);
            EXPECT_FLOAT_EQ(delay[1].opt, parameter(3));
            EXPECT_EQ(delay[2].opcode, audioMasterEndEdit);
        }
    }
}

TEST_F(ControlsToEffectTest, SlidersSetTheSquareOfTheirPositionWithTheCentreSliderKeptOffTheEnds)
{
    struct SliderCase {
        CPoint at;
        bool up;
        float expected;
    };
    const SliderCase cases[] = {
        {kCentreSlider, true, 0.9998438f},
        {kCentreSlider, false, 0.00015620119f},
        {kDisplaySlider, true, 1.0f},
        {kDisplaySlider, false, 0.0f},
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.h) + (c.up ? " up" : " down"));
        effect->setParameter(3, 0.5f);
        host.calls.clear();
        c.up ? dragUp(c.at) : dragDown(c.at);
        EXPECT_FLOAT_EQ(parameter(3), c.expected);
        EXPECT_FALSE(editCallsFor(3).empty());
        for (const HostCall& call : host.editCalls())
            EXPECT_EQ(call.index, 3) << "the slider's own tag is no gesture for the host";
        EXPECT_EQ(editor->getCentreSlider()->getValue(), editor->getDisplaySlider()->getValue());
    }

    // Part of the travel: the delay is 3200 p^2 ms for slider position p.
    effect->setParameter(3, 0.25f); // p = 0.5
    drag(kDisplaySlider.h, kDisplaySlider.v, 0, -3, 6);
    const float p = editor->getDisplaySlider()->getValue();
    EXPECT_GT(p, 0.5f);
    EXPECT_LT(p, 1.0f);
    EXPECT_FLOAT_EQ(parameter(3), p * p);
    EXPECT_FLOAT_EQ(editor->getCentreSlider()->getValue(), p);
}

TEST_F(ControlsToEffectTest, InClockModeTheSlidersSetTheTempoAndTheDisplayShowsIt)
{
    clockModeOn();
    effect->setParameter(16, numValue(0));
    effect->setParameter(17, denValue(3)); // 1/4
    host.calls.clear();
    dragDown(kDisplaySlider);
    EXPECT_FLOAT_EQ(effect->getTempo(), 40.0f);          // 400 p^2, at least 40
    EXPECT_NEAR(parameter(3), 1500.0f / 3200.0f, 1e-6f); // a quarter at 40 BPM
    // The tempo is no parameter, but the delay it moves is: the host is told.
    ASSERT_FALSE(automatesOf(3).empty());
    EXPECT_FLOAT_EQ(automatesOf(3).back().opt, parameter(3));
    idleAfter(10);
    EXPECT_EQ(digits(), (std::array<int32_t, 4>{10, 10, 4, 0}));

    dragUp(kCentreSlider);
    EXPECT_FLOAT_EQ(effect->getTempo(), 400.0f);
    EXPECT_NEAR(parameter(3), 150.0f / 3200.0f, 1e-6f); // a quarter at 400 BPM
    idleAfter(10);
    EXPECT_EQ(digits(), (std::array<int32_t, 4>{10, 4, 0, 0}));
    idleAfter(400);
    EXPECT_EQ(digits(), (std::array<int32_t, 4>{10, 4, 0, 0})); // still within half a second
    idleAfter(200);
    EXPECT_EQ(digits(), (std::array<int32_t, 4>{10, 4, 0, 0})); // timed out: shown a last time
    idleAfter(1);
    EXPECT_EQ(digits(), (std::array<int32_t, 4>{1, 10, 10, 4})); // back to the note value
}

TEST_F(ControlsToEffectTest, TheModeSwitchMovesTheSlidersToTheDelayOrTheTempo)
{
    effect->setParameter(3, 0.36f);
    host.calls.clear();
    click(kModeRight.h, kModeRight.v, kLButton);
    EXPECT_EQ(editor->getModeSwitch()->getValue(), 1.0f);
    EXPECT_GE(parameter(15), 0.5f);
    EXPECT_FALSE(editCallsFor(15).empty());
    EXPECT_NEAR(editor->getCentreSlider()->getValue(), std::sqrt(0.3f), 1e-6f); // tempo 120
    EXPECT_NEAR(editor->getDisplaySlider()->getValue(), std::sqrt(0.3f), 1e-6f);

    click(kModeLeft.h, kModeLeft.v, kLButton);
    EXPECT_LT(parameter(15), 0.5f);
    EXPECT_NEAR(editor->getCentreSlider()->getValue(), std::sqrt(parameter(3)), 1e-6f);
}

// In clock mode the sliders stand for the tempo whoever moves the delay:
// the host's note value, the host's DlyTime, a program in clock mode, the
// host's tempo through the clock. A wheel notch then moves the tempo by one
// step from where it is, not from the root of the delay.
TEST_F(ControlsToEffectTest, InClockModeTheSlidersFollowTheTempoWhoeverMovesTheDelay)
{
    using Digits = std::array<int32_t, 4>;
    effect->scripted = false;
    const float atTempo120 = std::sqrt(120.0f / 400.0f);
    auto expectSlidersAt = [&](float position) {
        EXPECT_FLOAT_EQ(editor->getCentreSlider()->getValue(), position);
        EXPECT_FLOAT_EQ(editor->getDisplaySlider()->getValue(), position);
    };
    float silence[2][64] = {}, out[2][64];
    float* inputs[2] = {silence[0], silence[1]};
    float* outputs[2] = {out[0], out[1]};
    const struct {
        const char* who;
        std::function<void()> act;
    } movers[] = {
        {"the host's Num and Den",
         [&] {
             effect->setParameter(16, numValue(1));
             effect->setParameter(17, denValue(7)); // 3/16
         }},
        {"the host's DlyTime", [&] { effect->setParameter(3, 0.9f); }},
        {"a program in clock mode", [&] { effect->dispatcher(effSetProgram, 0, effect->getProgram(), nullptr, 0); }},
    };
    for (const auto& mover : movers) {
        SCOPED_TRACE(mover.who);
        clockModeOn(); // into the current program too
        idleAfter(10);
        expectSlidersAt(atTempo120);
        mover.act();
        idleAfter(10);
        ASSERT_TRUE(isSwitchOn(parameter(15)));
        expectSlidersAt(atTempo120);
    }
    // The host's tempo, through the clock at the next block.
    host.tempo = 90.0;
    effect->processReplacing(inputs, outputs, 64);
    idleAfter(10);
    expectSlidersAt(std::sqrt(90.0f / 400.0f));
    host.tempo = 120.0;
    effect->processReplacing(inputs, outputs, 64);

    // The user's case: 120 BPM, 3/16, one wheel notch up over the display.
    clockModeOn();
    effect->setParameter(16, numValue(1));
    effect->setParameter(17, denValue(7));
    idleAfter(600);
    ASSERT_EQ(digits(), (Digits{3, 10, 1, 6}));
    headless->queueWheel(kDisplaySlider.h, kDisplaySlider.v, 1.0f);
    editor->idle();
    const float p = atTempo120 + 1.0f / 797.5f;
    EXPECT_NEAR(effect->getTempo(), 400.0f * p * p, 1e-3f); // 120.55 BPM
    expectSlidersAt(editor->getDisplaySlider()->getValue());
    EXPECT_NEAR(editor->getDisplaySlider()->getValue(), p, 1e-6f);
    idleAfter(10);
    EXPECT_EQ(digits(), (Digits{10, 1, 2, 0}));
    idleAfter(600); // the tempo a last time
    idleAfter(1);
    EXPECT_EQ(digits(), (Digits{3, 10, 1, 6}));
    effect->setParameter(17, denValue(1)); // 3/2 at that tempo: 2986 ms, steady
    for (int i = 0; i < 4; ++i) {
        idleAfter(300);
        EXPECT_EQ(digits(), (Digits{3, 10, 10, 2}));
    }
    effect->setParameter(17, denValue(0)); // 3/1: 5972 ms, longer than the line: blinks
    int blank = 0;
    for (int i = 0; i < 8; ++i) {
        idleAfter(250);
        if (digits() == Digits{10, 10, 10, 10})
            ++blank;
        else
            EXPECT_EQ(digits(), (Digits{3, 10, 10, 1}));
    }
    EXPECT_EQ(blank, 4);
    EXPECT_NEAR(effect->getTempo(), 400.0f * p * p, 1e-3f) << "the note values left the tempo alone";
    expectSlidersAt(p);
}

// The tempo that a slider drag in clock mode shows for half a second gives
// way to the note value at any step-button notification: a press that
// steps, a press that infinite repeat blocks, and a release.
TEST_F(ControlsToEffectTest, AnyStepButtonPressOrReleaseEndsTheTempoDisplay)
{
    using Digits = std::array<int32_t, 4>;
    const Digits tempo40{10, 10, 4, 0};
    struct Case {
        const char* what;
        bool repeat;
        std::function<void()> act;
    } cases[] = {
        {"a press that steps", false, [&] { press(kRightStep.h, kRightStep.v, kLButton); }},
        {"a press that infinite repeat blocks", true, [&] { press(kLeftStep.h, kLeftStep.v, kLButton); }},
        {"a release", false,
         [&] { // what the button tells when it lets go, on its own
             TyxKickButton* button = editor->getRightStepButton();
             button->setValue(0.0f);
             editor->valueChanged(button);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        effect->setParameter(13, kOff);
        clockModeOn();
        effect->setParameter(16, numValue(0));
        effect->setParameter(17, denValue(3)); // 1/4 at 40 BPM: 1500 ms, no blinking
        dragDown(kDisplaySlider);
        idleAfter(10);
        ASSERT_EQ(digits(), tempo40);
        effect->setParameter(13, c.repeat ? kOn : kOff);
        c.act();
        idleAfter(10); // well within the tempo's half second
        const Digits shown = digits();
        EXPECT_NE(shown, tempo40);
        idleAfter(600);
        EXPECT_EQ(digits(), shown) << "the note value, at once";
    }
}

// A change of mode ends the set delay's and the tempo's half second: back
// in delay mode the display shows the running delay at once.
TEST_F(ControlsToEffectTest, TheModeSwitchEndsTheSetDelayAndTheTempoDisplays)
{
    using Digits = std::array<int32_t, 4>;
    effect->shown.currentDelayMs = 740;
    effect->shown.nominalDelayMs = 800;
    struct Case {
        const char* what;
        std::function<void()> act; // from delay mode, ends before the switch back to it
    } cases[] = {
        {"the set delay, to clock mode and back",
         [&] {
             press(kLeftStep.h, kLeftStep.v, kLButton);
             idleAfter(10);
             EXPECT_EQ(digits(), (Digits{10, 8, 0, 0}));
             click(kModeRight.h, kModeRight.v, kLButton);
             idleAfter(10);
         }},
        {"the tempo, to delay mode",
         [&] {
             click(kModeRight.h, kModeRight.v, kLButton);
             dragDown(kDisplaySlider);
             idleAfter(10);
             EXPECT_EQ(digits(), (Digits{10, 10, 4, 0}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        effect->setParameter(15, kOff);
        idleAfter(600); // whatever an earlier case showed is over
        c.act();
        click(kModeLeft.h, kModeLeft.v, kLButton);
        ASSERT_LT(parameter(15), 0.5f);
        idleAfter(10);
        EXPECT_EQ(digits(), (Digits{10, 7, 4, 0}));
    }
}

TEST_F(ControlsToEffectTest, AKnobDragIsOneEditGestureForTheHost)
{
    effect->setParameter(6, 0.2f);
    host.calls.clear();
    drag(kFeedback.h, kFeedback.v, 0, -2, 10);
    const float value = parameter(6);
    EXPECT_GT(value, 0.2f);
    EXPECT_FLOAT_EQ(editor->controlForParameter(6)->getValue(), value);
    const std::vector<HostCall> calls = host.editCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls.front().index, 6);
    EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
    EXPECT_EQ(calls.back().index, 6);
    for (size_t i = 1; i + 1 < calls.size(); ++i) {
        EXPECT_EQ(calls[i].opcode, audioMasterAutomate);
        EXPECT_EQ(calls[i].index, 6);
    }
    EXPECT_FLOAT_EQ(calls[calls.size() - 2].opt, value); // the last automate is where the knob stopped
}

TEST_F(ControlsToEffectTest, PowerButtonSwitchesTheEffectAndTheBypassLedFollows)
{
    ASSERT_GE(parameter(14), 0.5f);
    EXPECT_EQ(editor->getBypassLed()->frameIndex(), 0);
    host.calls.clear();
    click(kPower.h, kPower.v, kLButton);
    EXPECT_LT(parameter(14), 0.5f);
    const std::vector<HostCall> calls = editCallsFor(14);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
    EXPECT_FLOAT_EQ(calls[calls.size() - 2].opt, parameter(14));
    idleAfter(20);
    EXPECT_EQ(editor->getBypassLed()->frameIndex(), 1);
    click(kPower.h, kPower.v, kLButton);
    idleAfter(20);
    EXPECT_GE(parameter(14), 0.5f);
    EXPECT_EQ(editor->getBypassLed()->frameIndex(), 0);
}

} // namespace
} // namespace tyx::test
