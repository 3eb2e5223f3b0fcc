// What the editor shows of the effect: controls following setParameter
// (also from another thread), the four-digit display, the clock-mode note
// value and its blinking, the meter, the LED column, and the about screen
// freezing it all. The engine's snapshot is scripted; time is the
// headless clock.
#include "EditorUiTestSupport.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>

namespace tyx::test {
namespace {

using Digits = std::array<int32_t, 4>;
constexpr int32_t B = 10; // blank
constexpr int32_t P = 11;

class EffectToDisplayTest : public EditorUiTest {
protected:
    void SetUp() override { openEditor(); }
};

TEST_F(EffectToDisplayTest, DisplayNumbersBlankLeadingZerosAndTruncate)
{
    const std::pair<float, Digits> cases[] = {
        {0.0f, {B, B, B, 0}},     {7.0f, {B, B, B, 7}},     {42.0f, {B, B, 4, 2}},   {100.0f, {B, 1, 0, 0}},
        {999.9f, {B, 9, 9, 9}},   {1005.0f, {1, 0, 0, 5}},  {3200.0f, {3, 2, 0, 0}}, {10500.0f, {B, 5, 0, 0}},
        {10999.0f, {B, 9, 9, 9}}, {11000.0f, {P, 0, 0, 0}}, {-3.0f, {B, B, B, 0}},   {NAN, {B, B, B, 0}},
    };
    for (const auto& [number, expected] : cases) {
        editor->setDisplayNumber(number);
        EXPECT_EQ(digits(), expected) << number;
    }
    editor->blankDisplay();
    EXPECT_EQ(digits(), (Digits{B, B, B, B}));
}

TEST_F(EffectToDisplayTest, TheDisplayShowsTheRunningDelayAndTheSetDelayForHalfASecondAfterAStep)
{
    effect->shown.currentDelayMs = 740; // the running delay (moving towards the set one)
    effect->shown.nominalDelayMs = 800;
    idleAfter(20);
    EXPECT_EQ(digits(), (Digits{B, 7, 4, 0}));
    press(444, 46, kLButton); // left step
    const uint32_t stepped = clock().now;
    idleAfter(20);
    EXPECT_EQ(digits(), (Digits{B, 8, 0, 0}));
    clock().now = stepped + 450;
    editor->idle();
    EXPECT_EQ(digits(), (Digits{B, 8, 0, 0}));
    clock().now = stepped + 520; // shown a last time, then the running delay again
    editor->idle();
    editor->idle();
    EXPECT_EQ(digits(), (Digits{B, 7, 4, 0}));
}

TEST_F(EffectToDisplayTest, ClockModeShowsTheNoteValueAndBlinksWhenItIsLongerThanTheLongestDelay)
{
    effect->setParameter(15, kOn); // tempo 120
    struct NoteCase {
        int num, den;
        Digits shown;
        bool blinks;
    };
    const NoteCase cases[] = {
        {0, 3, {1, B, B, 4}, false},  // 1/4: 500 ms
        {4, 12, {9, B, 9, 6}, false}, // 9/96
        {2, 1, {5, B, B, 2}, true},   // 5/2: 5000 ms
        {1, 1, {3, B, B, 2}, false},  // 3/2: 3000 ms
        {1, 9, {3, B, 3, 2}, false},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.num) + "/" + std::to_string(c.den));
        effect->setParameter(16, numValue(c.num));
        effect->setParameter(17, denValue(c.den));
        std::vector<bool> blanked;
        for (int i = 0; i < 8; ++i) {
            idleAfter(250);
            EXPECT_TRUE(digits() == c.shown || (c.blinks && digits() == Digits{B, B, B, B}));
            blanked.push_back(digits() == Digits{B, B, B, B});
        }
        if (c.blinks) { // 500 ms each way: two idles shown, two blank
            for (size_t i = 2; i < blanked.size(); ++i)
                EXPECT_NE(blanked[i], blanked[i - 2]) << i;
            EXPECT_EQ(blanked[0], blanked[1]);
        } else {
            EXPECT_EQ(std::count(blanked.begin(), blanked.end(), true), 0);
        }
    }
}

TEST_F(EffectToDisplayTest, TheMeterJumpsToThePeakAndFallsByTimeNotByIdleCount)
{
    struct Peak {
        float level;
        float target;
    };
    const Peak peaks[] = {
        {0.0630957f, 0.0f},                                                                // -24 dB: the floor
        {0.0f, 0.0f},       {NAN, 0.0f},  {0.5f, 20.0f * std::log10(0.5f) / 24.0f + 1.0f}, // -6.02 dB
        {1.0f, 1.0f},       {4.0f, 1.0f},                                                  // above 0 dB reads as 0 dB
    };
    CMovieBitmap* meter = editor->getHeadroomMeter();
    for (const Peak& p : peaks) {
        meter->setValue(0.0f);
        effect->shown.level = p.level;
        idleAfter(10);
        EXPECT_NEAR(meter->getValue(), p.target, 1e-5f) << p.level;
    }
    meter->setValue(0.0f);
    effect->shown.level = 0.5f;
    idleAfter(10);
    EXPECT_EQ(meter->frameIndex(), 15);

    // From the top: 250 ms later it stands at half, whether in one idle or ten.
    for (int idles : {1, 10}) {
        effect->shown.level = 1.0f;
        idleAfter(10);
        effect->shown.level = 0.0f;
        for (int i = 0; i < idles; ++i)
            idleAfter(250 / idles);
        EXPECT_NEAR(meter->getValue(), 0.5f, 1e-5f) << idles;
    }
    effect->shown.level = 0.5f; // a peak above the falling value lifts it at once
    idleAfter(100);
    EXPECT_NEAR(meter->getValue(), 0.749f, 0.001f); // 0.5 - 0.2 is below the target
    effect->shown.level = 0.0f;
    idleAfter(1000);
    EXPECT_EQ(meter->getValue(), 0.0f); // never below the bottom
    idleAfter(3600000);                 // an hour without idles
    EXPECT_EQ(meter->getValue(), 0.0f);
}

TEST_F(EffectToDisplayTest, TheLedColumnShowsHiCutRepeatAndTickAsBits)
{
    for (int bits = 0; bits < 8; ++bits) {
        effect->setParameter(7, (bits & 1) ? kOn : kOff);
        effect->setParameter(13, (bits & 2) ? kOn : kOff);
        effect->shown.tick = (bits & 4) != 0;
        idleAfter(20);
        EXPECT_EQ(editor->getLedColumn()->frameIndex(), bits);
    }
}

TEST_F(EffectToDisplayTest, TheRateLedFollowsTheOscillatorPhase)
{
    const std::pair<float, int32_t> phases[] = {{0.0f, 50}, {1.5707964f, 100}, {-1.5707964f, 0}, {3.1415927f, 50}};
    for (auto [phase, frame] : phases) {
        effect->shown.oscPhase = phase;
        idleAfter(20);
        EXPECT_EQ(editor->getRateLed()->frameIndex(), frame) << phase;
    }
}

TEST_F(EffectToDisplayTest, TheBypassLedFollowsPowerFromAnySource)
{
    effect->setParameter(14, kOff); // e.g. host automation
    idleAfter(20);
    EXPECT_EQ(editor->getBypassLed()->frameIndex(), 1);
    effect->setParameter(14, kOn);
    idleAfter(20);
    EXPECT_EQ(editor->getBypassLed()->frameIndex(), 0);
}

TEST_F(EffectToDisplayTest, TheAboutScreenFreezesTheDisplayAndLeavesTheSnapshotAlone)
{
    effect->shown.nominalDelayMs = effect->shown.currentDelayMs = 123;
    effect->shown.level = 1.0f;
    idleAfter(20);
    EXPECT_EQ(digits(), (Digits{B, 1, 2, 3}));
    click(830, 25, kLButton); // the logo
    ASSERT_NE(editor->getAboutScreen()->getValue(), 0.0f);
    const int snapshots = effect->snapshots;
    const float meter = editor->getHeadroomMeter()->getValue();
    effect->shown.currentDelayMs = 456;
    effect->shown.level = 0.0f;
    effect->shown.tick = true;
    for (int i = 0; i < 5; ++i)
        idleAfter(200);
    EXPECT_EQ(effect->snapshots, snapshots); // peak and tick are left for later
    EXPECT_EQ(digits(), (Digits{B, 1, 2, 3}));
    EXPECT_EQ(editor->getHeadroomMeter()->getValue(), meter);
    EXPECT_EQ(editor->getLedColumn()->frameIndex() & 4, 0);

    click(400, 50, kLButton); // on the picture: it goes
    EXPECT_EQ(editor->getAboutScreen()->getValue(), 0.0f);
    idleAfter(20);
    EXPECT_GT(effect->snapshots, snapshots);
    EXPECT_EQ(digits(), (Digits{B, 4, 5, 6}));
    EXPECT_EQ(editor->getLedColumn()->frameIndex() & 4, 4);
}

// A parameter set from any thread (here the user-interface thread, as a
// host's own slider would) reaches its control at the next idle, which also
// draws it; the control takes the value the effect holds, not the value
// passed in.
TEST_F(EffectToDisplayTest, ControlsFollowTheEffectsValuesAtTheNextIdleNotTheValuesPassedIn)
{
    CControl* fbck = editor->controlForParameter(6);
    const int32_t blits = headless->blitCount();
    effect->setParameter(6, 0.3f);
    editor->idle();
    EXPECT_FLOAT_EQ(fbck->getValue(), 0.3f);
    EXPECT_FALSE(fbck->isDirty()); // drawn by the same idle
    EXPECT_EQ(headless->blitCount(), blits + 1);
    effect->setParameter(6, 7.0f); // the effect limits it
    editor->idle();
    EXPECT_FLOAT_EQ(fbck->getValue(), parameter(6));
    EXPECT_LE(fbck->getValue(), 1.0f);
    effect->setParameter(3, 0.64f);
    editor->idle();
    EXPECT_FLOAT_EQ(editor->getCentreSlider()->getValue(), 0.8f);
    EXPECT_FLOAT_EQ(editor->getDisplaySlider()->getValue(), 0.8f);
    editor->setParameter(3, -1.0f); // not what the effect holds (and no root of a negative)
    editor->idle();
    EXPECT_FLOAT_EQ(editor->getCentreSlider()->getValue(), 0.8f);
    // In clock mode the tempo gives the delay: a DlyTime sent then is
    // ignored, and the sliders stand for the tempo (400 p^2 BPM, here 120).
    effect->setParameter(15, kOn);
    effect->setParameter(3, 0.09f);
    editor->idle();
    EXPECT_NE(parameter(3), 0.09f);
    EXPECT_FLOAT_EQ(editor->getCentreSlider()->getValue(), std::sqrt(0.3f));
    EXPECT_FLOAT_EQ(editor->getDisplaySlider()->getValue(), std::sqrt(0.3f));
    const float waveform = editor->controlForParameter(11)->getValue();
    editor->setParameter(16, 0.9f);
    editor->setParameter(40, 0.9f);
    editor->setParameter(-1, 0.9f);
    editor->idle();
    EXPECT_EQ(editor->controlForParameter(11)->getValue(), waveform);
}

// MIDI moves parameters from the audio thread while the host opens and
// closes the window: no control may be used while or after it is destroyed.
// The sanitizer builds turn a slip here into a report.
TEST_F(EffectToDisplayTest, ParametersSetOnAnotherThreadWhileTheWindowOpensAndCloses)
{
    const int sets = reopenWhile([&](int i) { effect->setParameter(i % 16, static_cast<float>(i % 100) / 100.0f); });
    EXPECT_GT(sets, 0);
}

// MIDI moves parameters on the audio thread while the user-interface
// thread idles the editor. Once the moves stop, a few idles must show every
// control at its parameter's final value: its value, and its picture (the
// screen equals a redraw of the whole panel). A value stored between a
// control's draw, which picks the picture, and its record of what it drew
// would leave the picture stale for good, with the control reporting itself
// clean. Each trial moves all 16 shown parameters from a second thread
// while the editor idles, then compares.
TEST_F(EffectToDisplayTest, ParametersMovedOnAnotherThreadWhileTheEditorIdlesEndDrawnAtTheirFinalValues)
{
    constexpr int kTrials = 600;
    constexpr int kRounds = 40; // each round moves every shown parameter once
    constexpr int kShown = 16;
    const tyx::gui::RgbaSurface& screen = headless->screen();
    const auto pixels = [&] {
        std::vector<uint8_t> out;
        for (int32_t y = 0; y < screen.height(); ++y)
            out.insert(out.end(), screen.pixel(0, y), screen.pixel(0, y) + 4 * screen.width());
        return out;
    };
    const auto differsIn = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const CRect& r) {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                if (std::memcmp(&a[4 * (static_cast<size_t>(y) * screen.width() + x)],
                                &b[4 * (static_cast<size_t>(y) * screen.width() + x)], 3) != 0)
                    return true;
        return false;
    };
    int staleValues[kShown] = {};
    int stalePictures[kShown] = {};
    int otherPictures = 0; // differences outside the controls of the 16 parameters
    int trialsCaught = 0;
    int trialsWithStalePictures = 0;
    long idlesDuringMoves = 0;
    uint32_t seed = 12345;
    for (int trial = 0; trial < kTrials; ++trial) {
        std::atomic<bool> go{false}, done{false};
        std::thread audio([&, trialSeed = seed] {
            uint32_t s = trialSeed;
            while (!go.load())
                std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round)
                for (int index = 0; index < kShown; ++index) {
                    s = s * 1664525u + 1013904223u;
                    effect->setParameter(index, static_cast<float>(s >> 8) / 16777216.0f);
                }
            done = true;
        });
        seed = seed * 22695477u + 1u;
        go = true;
        while (!done.load()) {
            editor->idle();
            ++idlesDuringMoves;
        }
        audio.join();
        for (int i = 0; i < 3; ++i)
            editor->idle();

        bool caught = false, picture = false;
        const std::vector<uint8_t> shown = pixels();
        editor->getFrame()->setDirty(true); // the whole panel drawn again from the values the controls hold
        editor->getFrame()->redrawDirty();
        const std::vector<uint8_t> redrawn = pixels();
        for (int index = 0; index < kShown; ++index) {
            if (index == kDlyTime) { // the sliders draw nothing; both hold the root of the delay or the tempo
                const bool clock = isSwitchOn(parameter(kDlyClk));
                const float root = std::sqrt(clock ? effect->getTempo() / 400.0f : parameter(kDlyTime));
                if (editor->getCentreSlider()->getValue() != root || editor->getDisplaySlider()->getValue() != root)
                    ++staleValues[index], caught = true;
                continue;
            }
            const CControl* control = editor->controlForParameter(index);
            if (control->getValue() != parameter(index)) ++staleValues[index], caught = true;
            if (differsIn(shown, redrawn, control->getViewSize())) ++stalePictures[index], picture = true;
        }
        trialsWithStalePictures += picture ? 1 : 0;
        caught = caught || picture;
        if (shown != redrawn && !caught) ++otherPictures, caught = true;
        trialsCaught += caught ? 1 : 0;
    }
    std::ostringstream report;
    for (int index = 0; index < kShown; ++index)
        if (staleValues[index] || stalePictures[index])
            report << " parameter " << index << ": value " << staleValues[index] << ", picture " << stalePictures[index]
                   << ";";
    EXPECT_EQ(trialsCaught, 0) << "trials of " << kTrials << " ending stale (" << trialsWithStalePictures
                               << " with a stale picture):" << report.str() << " elsewhere " << otherPictures;
    EXPECT_GT(idlesDuringMoves, kTrials) << "the editor idled while the parameters moved";
}

} // namespace
} // namespace tyx::test
