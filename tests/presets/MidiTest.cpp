// MIDI control: the default map, control changes on any channel, learn and
// unlearn, the host's controller parameters and the stored bindings.
#include "FakeMessageBox.h"
#include "FakeSettingsStore.h"
#include "MidiEventList.h"
#include "Platform.h"
#include "Quantiser.h"
#include "SettingsKeys.h"
#include "Tyx.h"
#include "VersionOnlyHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tyx;

namespace {

// Drives Tyx with MIDI events, parameter changes and binding calls, and checks which controller
// moves which parameter. The settings store and the message box are fakes, so stored values,
// failures and messages can be set up or inspected. Building the effect loads the stored bindings,
// or stores the default map when the key is missing. Parameters 0 to 17 are the effect's own, and
// 18 + p shows the host the controller bound to p. Stored names have three digits, so 7 becomes
// param007.
std::string param(int p)
{
    std::string digits = std::to_string(p);
    return "param" + std::string(3 - digits.size(), '0') + digits;
}

// The scope holds pointers to the two fakes, and the effect works under that scope. The effect is
// therefore the last member: it is destroyed first, while everything it may use still exists.
struct MidiTest : ::testing::Test {
    os::FakeSettingsStore store;
    os::FakeMessageBox messages;
    os::ScopedPlatform scope{{&store, nullptr, &messages, nullptr, nullptr}};
    std::unique_ptr<Tyx> effect;

    // Builds the effect on first use and not with the fixture, so a test can fill the store or
    // make it fail beforehand. Store changes made after the first call come too late for loading.
    Tyx& fx()
    {
        if (!effect) effect.reset(new Tyx(test::versionOnlyHost));
        return *effect;
    }
    void send(std::initializer_list<test::MidiMessage> messages)
    {
        // A named list keeps the events alive until processEvents returns. The parameter hides the
        // fixture's message box of the same name here.
        test::MidiEventList list(messages);
        EXPECT_EQ(1, fx().processEvents(list.events()));
    }
};

} // namespace

TEST_F(MidiTest, FirstStartUsesAndStoresTheDefaultMap)
{
    // The call is made for its side effect alone: building the effect with an empty store writes
    // the default map.
    fx();
    // The row leaves out 106, since 105 is followed by 107. That is why the message for 106 below
    // must find no parameter.
    const int defaults[18] = {102, 103, 104, 105, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120};
    for (int p = 0; p < 18; ++p) {
        EXPECT_EQ(defaults[p], fx().getParameterController(p));
        const uint32_t* stored = store.dword(kMidiKey, param(p));
        ASSERT_NE(nullptr, stored) << param(p);
        EXPECT_EQ((uint32_t)defaults[p], *stored);
    }
    EXPECT_TRUE(messages.shown.empty());

    send({{0xB0, 102, 0}, {0xB0, 120, 127}, {0xB0, 106, 0}});
    EXPECT_EQ(0.0f, fx().getParameter(kInput));
    EXPECT_EQ(1.0f, fx().getParameter(kDen));
    EXPECT_EQ(kNotAssigned, fx().getControllerParameter(106));
}

TEST_F(MidiTest, ControllerValuesOnEveryChannel)
{
    struct Case {
        unsigned char status, value;
        float expected;
    } cases[] = {
        {0xB0, 127, 1.0f}, {0xB0, 0, 0.0f},    {0xB0, 64, 64.0f / 127.0f}, {0xBF, 64, 64.0f / 127.0f},
        {0xB7, 127, 1.0f}, {0xB0, 0x80, 0.0f}, // a data byte with the top bit set reads as negative: 0
    };
    for (const Case& c : cases) {
        // Set before each case to a value that none of them expects, so a message that is ignored
        // cannot pass. Controller 109 drives Fbck by default.
        fx().setParameter(kFbck, 0.3f);
        send({{c.status, 109, c.value}});
        EXPECT_FLOAT_EQ(c.expected, fx().getParameter(kFbck)) << std::hex << (int)c.status << " " << (int)c.value;
        EXPECT_EQ(fx().getParameter(kFbck), fx().getProgramRecord(0)->getValue(kFbck)) << "written into the program";
    }
    EXPECT_NEAR(0.503937f, 64.0f / 127.0f, 1e-6f);
}

TEST_F(MidiTest, OnlyControlChangesBelow128Count)
{
    fx().setParameter(kFbck, 0.3f);
    // The first four carry the right number under another kind of status. The last is a control
    // change, but 0x80 | 109 is 237, which must not be taken for 109.
    send({{0xE0, 109, 127}, {0x90, 109, 127}, {0x80, 109, 127}, {0xA0, 109, 127}, {0xB0, 0x80 | 109, 127}});
    EXPECT_EQ(0.3f, fx().getParameter(kFbck));

    VstEvent sysex{};
    sysex.type = kVstSysExType;
    sysex.data[0] = (char)0xB0; // looks like a control change, but is not MIDI
    sysex.data[1] = 109;
    VstEvents list{};
    list.numEvents = 2;
    list.events[0] = &sysex;
    list.events[1] = nullptr; // a broken host entry
    EXPECT_EQ(1, fx().processEvents(&list));
    // A negative count has to be treated as an empty list, although the pointers from before are
    // still in it.
    list.numEvents = -5;
    EXPECT_EQ(1, fx().processEvents(&list));
    EXPECT_EQ(1, fx().processEvents(nullptr));
    EXPECT_EQ(0.3f, fx().getParameter(kFbck));
}

TEST_F(MidiTest, LearningMovesTheControllerToItsNewParameter)
{
    // The host range has 129 steps, one for each of the 128 controllers and a last one for no
    // controller. Step 7 therefore binds controller 7.
    fx().setParameter(18 + kRate, stepValue(7, 129)); // Rate also lists controller 7
    fx().armLearn();
    fx().setParameter(kMix, 0.2f); // touching Mix makes it the target
    EXPECT_EQ(kMix, fx().getLearnTarget());
    send({{0xB3, 7, 100}});
    EXPECT_FALSE(fx().isLearnArmed());
    EXPECT_EQ(7, fx().getParameterController(kMix));
    EXPECT_EQ(kNotAssigned, fx().getParameterController(kRate)) << "learning takes 7 from every other parameter";
    EXPECT_FLOAT_EQ(100.0f / 127.0f, fx().getParameter(kMix)) << "the learning message also applies";

    fx().setParameter(kMix, 0.5f);
    // 104 was Mix's default controller. Learning 7 must release it, or two controllers would move
    // Mix.
    send({{0xB0, 104, 0}});
    EXPECT_EQ(0.5f, fx().getParameter(kMix)) << "104 moves nothing now";
    EXPECT_EQ(kNotAssigned, fx().getControllerParameter(104));
}

TEST_F(MidiTest, ControllersFrom120CannotBeLearned)
{
    fx().armLearn();
    fx().setParameter(kRate, 0.4f);
    // A controller that cannot be learned does not use up the learning: it stays armed with Rate
    // as its target, and the next message, for 20, completes it.
    send({{0xB0, 121, 10}});
    EXPECT_TRUE(fx().isLearnArmed());
    EXPECT_EQ(kRate, fx().getLearnTarget());
    send({{0xB0, 20, 127}});
    EXPECT_FALSE(fx().isLearnArmed());
    EXPECT_EQ(20, fx().getParameterController(kRate));
    EXPECT_EQ(1.0f, fx().getParameter(kRate));
}

TEST_F(MidiTest, NothingIsLearnedBeforeAParameterIsTouched)
{
    fx().armLearn();
    send({{0xB0, 30, 10}}); // unbound controller, no target yet
    EXPECT_TRUE(fx().isLearnArmed());
    EXPECT_EQ(kNotAssigned, fx().getControllerParameter(30));
    // A parameter moved by MIDI counts as touched, just like one set by the host. This message
    // only picks the target; the following one for 30 makes the binding.
    send({{0xB0, 109, 10}}); // bound to Fbck: its change makes Fbck the target
    EXPECT_EQ(kFbck, fx().getLearnTarget());
    send({{0xB0, 30, 10}});
    EXPECT_EQ(30, fx().getParameterController(kFbck));
}

TEST_F(MidiTest, ProgramSelectionNeitherLearnsNorUnlearns)
{
    fx().armLearn();
    // Loading a program changes parameter values without anyone touching a control. If that
    // counted as a touch, choosing a program would pick a learn target or drop a binding.
    fx().selectProgram(3);
    EXPECT_EQ(-1, fx().getLearnTarget());
    fx().endLearn();
    fx().armUnlearn();
    fx().selectProgram(4);
    EXPECT_TRUE(fx().isUnlearnArmed());
    EXPECT_EQ(105, fx().getParameterController(kDlyTime));
}

TEST_F(MidiTest, UnlearnReleasesTheNextTouchedParameter)
{
    fx().armUnlearn();
    fx().setParameter(kDlyTime, 0.1f);
    EXPECT_FALSE(fx().isUnlearnArmed());
    EXPECT_EQ(kNotAssigned, fx().getParameterController(kDlyTime));
    EXPECT_EQ(kNotAssigned, fx().getControllerParameter(105));

    fx().armUnlearn();
    fx().setParameter(kDlyTime, 0.2f); // has no controller any more: only ends unlearn
    EXPECT_FALSE(fx().isUnlearnArmed());
    EXPECT_EQ(103, fx().getParameterController(kOutput));
}

TEST_F(MidiTest, HostControllerParameters)
{
    // The top of the range is the step for no controller, so this releases Input's default, 102.
    fx().setParameter(18, 1.0f);
    EXPECT_EQ(kNotAssigned, fx().getParameterController(kInput));
    EXPECT_EQ(1.0f, fx().getParameter(18));
    EXPECT_EQ(kNotAssigned, fx().getControllerParameter(102));

    // 0.5 of 129 steps is 64.5, which falls in step 64. Reading gives the middle of that step,
    // 64.5 / 129, which is 0.5 again.
    fx().setParameter(18, 0.5f);
    EXPECT_EQ(64, fx().getParameterController(kInput));
    EXPECT_EQ(64.5f / 129.0f, fx().getParameter(18));
    for (int c = 0; c < 128; ++c) {
        fx().setParameter(18 + kMix, stepValue(c, 129));
        ASSERT_EQ(c, fx().getParameterController(kMix));
        ASSERT_EQ(stepValue(c, 129), fx().getParameter(18 + kMix)) << "a saved value maps back to its controller";
    }
}

TEST_F(MidiTest, TwoParametersOnOneControllerDriveTheLastBound)
{
    fx().bindController(kFbck, 50);
    fx().bindController(kMix, 50);
    // The two directions are kept apart: both parameters name controller 50, but 50 leads only to
    // the one bound last.
    EXPECT_EQ(50, fx().getParameterController(kFbck)) << "binding leaves the other parameter's entry";
    EXPECT_EQ(kMix, fx().getControllerParameter(50));
    fx().setParameter(kFbck, 0.3f);
    send({{0xB0, 50, 127}});
    EXPECT_EQ(1.0f, fx().getParameter(kMix));
    EXPECT_EQ(0.3f, fx().getParameter(kFbck));
    fx().unbindController(50);
    EXPECT_EQ(kNotAssigned, fx().getParameterController(kMix));
    // 200 is no controller number, so Mix stays without one.
    fx().bindController(kMix, 200);
    EXPECT_EQ(kNotAssigned, fx().getParameterController(kMix));
}

TEST_F(MidiTest, StoredBindingsAreReadAtStart)
{
    // The key must exist before the first fx(), or the effect would take this for a first start
    // and store the defaults.
    store.addKey(kMidiKey);
    for (int p = 0; p < 18; ++p)
        store.set(kMidiKey, param(p), (uint32_t)(p + 1));
    store.set(kMidiKey, param(kFbck), (uint32_t)7);
    // 999 and 500 are out of range, Den holds text and the entry for Num is erased. Each of these
    // leaves its parameter without a controller, and the default does not step in.
    store.set(kMidiKey, param(kMix), (uint32_t)999);
    store.set(kMidiKey, param(kRate), (uint32_t)500);
    store.set(kMidiKey, param(kDen), std::string("not a number"));
    store.erase(kMidiKey, param(kNum));
    EXPECT_EQ(7, fx().getParameterController(kFbck));
    EXPECT_EQ(1, fx().getParameterController(kInput));
    for (int p : {kMix, kRate, kDen, kNum})
        EXPECT_EQ(kNotAssigned, fx().getParameterController(p)) << p;
    EXPECT_EQ(kNotAssigned, fx().getControllerParameter(104)) << "the default controller was released";
    EXPECT_TRUE(store.writes.empty()) << "reading writes nothing";
}

TEST_F(MidiTest, StoreFailuresAreShown)
{
    // Both ways to a writable key are closed, so the first start can neither open nor create it.
    store.failOpenForWrite = true;
    store.failCreate = true;
    fx(); // first start: the key is missing and cannot be created
    ASSERT_EQ(1u, messages.shown.size());
    EXPECT_EQ("Error...", messages.shown[0].caption);
    EXPECT_EQ("Could not create registry key for storing MIDI settings!", messages.shown[0].text);
    EXPECT_EQ(102, fx().getParameterController(kInput)) << "the bindings in memory stay";

    store.failOpenForWrite = store.failCreate = false;
    // The third write fails, so two values are recorded and the remaining ones are not tried.
    store.failWriteNumber = 3;
    fx().storeMidiSettingsInRegistry();
    ASSERT_EQ(2u, messages.shown.size());
    EXPECT_EQ("Could not create registry value for storing MIDI settings!", messages.shown[1].text);
    EXPECT_EQ(2u, store.writes.size()) << "no value is written after the failure";
}
