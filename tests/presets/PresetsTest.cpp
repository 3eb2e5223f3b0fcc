// The program store: records, the factory bank, program selection and the
// host's one-program view, on a real effect with a recording host.
#include "ProgramName.h"
#include "RecordingHost.h"
#include "Tyx.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

using namespace tyx;
using tyx::test::HostCall;
using tyx::test::RecordingHost;

namespace {

using test::nameOf;

// Each test gets a new host and effect. The host is declared first so that it exists while the
// effect is built and, as members are destroyed in reverse order, outlives it.
struct EffectFixture : ::testing::Test {
    RecordingHost host;
    std::unique_ptr<Tyx> effect{new Tyx(RecordingHost::callback)};
    CProgram& program(int i) { return *effect->getProgramRecord(i); }
};

} // namespace

TEST(CProgram, NamesAreCutAtTwentyFourCharacters)
{
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {
        {"short", "short"},
        {"abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"},       // exactly 24
        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwx"}, // 30
        {"", ""},
    };
    for (const Case& c : cases) {
        CProgram program;
        // The longer name goes in first, so a shorter one that is not properly ended would read
        // back with its tail.
        program.setName("something long enough to leave bytes behind");
        program.setName(c.given);
        char name[CProgram::kNameSize];
        // With no zero byte in the buffer beforehand, the terminators checked below can only come
        // from getName.
        std::memset(name, 'x', sizeof name);
        program.getName(name);
        EXPECT_STREQ(c.stored, name) << c.given;
        // This holds for "short" too, whose own terminator is at index 5: getName has to write the
        // last byte whatever the length.
        EXPECT_EQ(0, name[CProgram::kNameSize - 1]);
    }
}

TEST(CProgram, ValuesAreClampedAndIndicesChecked)
{
    CProgram program;
    EXPECT_EQ("init", nameOf(program));
    EXPECT_EQ(0x3F1FFD71u, std::bit_cast<uint32_t>(program.getValue(kDlyTime)));
    EXPECT_EQ(1.0f, program.getValue(kPower));

    program.setValue(kDlyTime, 1.7f);
    EXPECT_EQ(1.0f, program.getValue(kDlyTime));
    program.setValue(kDlyTime, -0.2f);
    EXPECT_EQ(0.0f, program.getValue(kDlyTime));
    program.setValue(kMix, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0.5f, program.getValue(kMix)) << "a NaN is ignored, not stored";

    program.setValue(18, 0.5f);
    program.setValue(-1, 0.5f);
    // -1 lies outside the 0 to 1 that values are clamped to, so a refused index cannot be mistaken
    // for a stored value.
    EXPECT_EQ(-1.0f, program.getValue(18));
    EXPECT_EQ(-1.0f, program.getValue(-1));
}

TEST_F(EffectFixture, FactoryBankIsLoadedAndProgramZeroApplied)
{
    for (int i = 0; i < kNumPrograms; ++i) {
        EXPECT_EQ(kFactoryPrograms[i].name, nameOf(program(i)));
        for (int j = 0; j < kNumSoundParameters; ++j) {
            const float v = program(i).getValue(j);
            EXPECT_EQ(kFactoryPrograms[i].values[j], v) << i << "/" << j;
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
        }
    }
    EXPECT_EQ(0, effect->getCurrentProgramIndex());
    // No program has been selected yet, so the constructor itself must have passed program 0's
    // values to the engine.
    for (int j = 0; j < kNumSoundParameters; ++j)
        EXPECT_EQ(kFactoryPrograms[0].values[j], effect->getEngine().getParameter(j)) << j;

    char name[64] = {};
    effect->getProgramName(name);
    EXPECT_STREQ("*init", name);
    EXPECT_TRUE(effect->getProgramNameIndexed(0, 4, name));
    EXPECT_STREQ("dotted 8th slow tape", name);
}

// The host sees the clock's mode go off, then each value twice inside an
// edit (switches as 0 or 1), and the delay time that the clock mode gives
// whenever the clock mode moves it.
TEST_F(EffectFixture, SelectionAnnouncesClockOffThenEveryValueTwice)
{
    // Drops whatever the host was sent during construction; the expected list below covers only
    // the selection.
    host.calls.clear();
    effect->selectProgram(2); // a clock-mode program: an eighth at 120 BPM
    std::vector<HostCall> expected;
    auto edit = [&](int index, std::vector<float> values) {
        expected.push_back({audioMasterBeginEdit, index, 0, 0.0f});
        for (float v : values)
            expected.push_back({audioMasterAutomate, index, 0, v});
        expected.push_back({audioMasterEndEdit, index, 0, 0.0f});
    };
    edit(kDlyClk, {0.0f, 0.0f});
    for (int j = 0; j < kNumSoundParameters; ++j) {
        float v = kFactoryPrograms[2].values[j];
        if (j == kDlyx2 || j == kDlyInv || j == kHiCut || j == kFbInv || j == kRptInf || j == kPower || j == kDlyClk)
            v = v >= 0.5f ? 1.0f : 0.0f;
        // At 120 BPM a beat is 500 ms, so a whole note is 2000 ms, or 0.625 of 3200; the eighth at
        // Den is 250 ms, or 0.078125. Each comes as a single value, ahead of the edit of the
        // parameter that caused it.
        if (j == kDlyClk) // a whole note with program 0's Num and Den, then an eighth
            edit(kDlyTime, {2000.0f / 3200.0f});
        if (j == kDen) edit(kDlyTime, {250.0f / 3200.0f});
        edit(j, {v, v}); // every factory value is accepted as it is
    }
    const std::vector<HostCall> edits = host.editCalls();
    // A mismatch must end the test here, because the loop uses one index for both lists.
    ASSERT_EQ(expected.size(), edits.size());
    for (size_t i = 0; i < edits.size(); ++i) {
        EXPECT_EQ(expected[i].opcode, edits[i].opcode) << i;
        EXPECT_EQ(expected[i].index, edits[i].index) << i;
        if (expected[i].opcode == audioMasterAutomate) {
            EXPECT_EQ(expected[i].opt, edits[i].opt) << i;
        }
    }
    EXPECT_FALSE(host.callsOf(audioMasterUpdateDisplay).empty());
}

TEST_F(EffectFixture, EditsGoIntoTheCurrentProgramButSelectionDoesNot)
{
    effect->selectProgram(5);
    effect->setParameter(kFbck, 0.8f);
    EXPECT_EQ(0.8f, program(5).getValue(kFbck));
    // Leaving and returning makes the value come from the stored record, not from what the engine
    // last held.
    effect->selectProgram(6);
    effect->selectProgram(5);
    EXPECT_EQ(0.8f, effect->getParameter(kFbck)) << "the moved value comes back";

    // Program 2 runs in clock mode: its selection first switches the clock
    // off and the tempo then rewrites DlyTime, neither of which may reach
    // the stored program.
    effect->selectProgram(2);
    EXPECT_EQ(kFactoryPrograms[2].values[kDlyClk], program(2).getValue(kDlyClk));
    EXPECT_EQ(kFactoryPrograms[2].values[kDlyTime], program(2).getValue(kDlyTime));
    // Shows that the tempo really moved the live value; without that, the unchanged record would
    // prove nothing.
    EXPECT_NE(kFactoryPrograms[2].values[kDlyTime], effect->getParameter(kDlyTime));
}

TEST_F(EffectFixture, ClockProgramThenDelayProgramTakesItsDelayTime)
{
    effect->selectProgram(2); // clock mode on
    // Clock mode has to go off before program 1's DlyTime arrives, or the tempo could keep
    // deciding the delay.
    effect->selectProgram(1); // delay mode
    EXPECT_EQ(kFactoryPrograms[1].values[kDlyTime], effect->getParameter(kDlyTime));
}

// Programs 2 and 7 both run in clock mode: the DlyTime the host saved is
// the tempo's, which the engine ignores while the clock runs, and so does
// the program, which keeps its own delay for when the clock goes off. The
// switches come as they read (0 or 1).
TEST_F(EffectFixture, HostStateRestoresIntoWhicheverProgramIsCurrent)
{
    effect->selectProgram(2);
    float saved[kNumSoundParameters];
    for (int j = 0; j < kNumSoundParameters; ++j)
        saved[j] = effect->getParameter(j);

    effect->selectProgram(7);
    ASSERT_TRUE(isSwitchOn(kFactoryPrograms[7].values[kDlyClk]));
    for (int j = 0; j < kNumSoundParameters; ++j)
        effect->setParameter(j, saved[j]);
    // The host reads the switches as 0 and 1; they are stored as the bank
    // holds them, 0.25 and 0.75.
    for (int j = 0; j < kNumSoundParameters; ++j) {
        EXPECT_EQ(kFactoryPrograms[2].values[j], program(2).getValue(j)) << "program 2 untouched, " << j;
        const float stored = isSwitchParameter(j) ? kFactoryPrograms[2].values[j]
                             : j == kDlyTime      ? kFactoryPrograms[7].values[j]
                                                  : saved[j];
        EXPECT_EQ(stored, program(7).getValue(j)) << j;
        EXPECT_EQ(saved[j], effect->getParameter(j)) << "the sound is the saved one, " << j;
    }
}

// A program number outside the bank selects nothing: the program playing
// keeps its clock mode (the selection used to switch it off before it
// looked at the number).
TEST_F(EffectFixture, ProgramOutsideTheBankChangesNothing)
{
    effect->selectProgram(2); // clock mode
    const float delay = effect->getParameter(kDlyTime);
    for (int index : {-1, kNumPrograms, 99}) {
        effect->selectProgram(index);
        EXPECT_EQ(2, effect->getCurrentProgramIndex()) << index;
        EXPECT_EQ(1.0f, effect->getParameter(kDlyClk)) << index;
        EXPECT_EQ(delay, effect->getParameter(kDlyTime)) << index;
    }
}

TEST_F(EffectFixture, HostSeesOneProgramAndRenamesTheCurrentOne)
{
    effect->selectProgram(5);
    // The host's choice is ignored: it goes on reading program 0 while the effect stays on its own
    // program 5.
    effect->setProgram(3);
    EXPECT_EQ(0, effect->getProgram());
    EXPECT_EQ(5, effect->getCurrentProgramIndex());

    char slow[] = "slow echo";
    effect->setProgramName(slow);
    EXPECT_EQ("slow echo", nameOf(program(5)));

    char longName[] = "a name of thirty characters!!!";
    effect->setProgramName(longName);
    EXPECT_EQ(std::string(longName, 24), nameOf(program(5)));

    host.calls.clear();
    effect->renameCurrentProgram("renamed");
    EXPECT_EQ("renamed", nameOf(program(5)));
    EXPECT_EQ(1u, host.callsOf(audioMasterUpdateDisplay).size());
    // A null name keeps the old one but still asks for a display update, so the count goes from 1
    // to 2.
    effect->renameCurrentProgram(nullptr);
    EXPECT_EQ("renamed", nameOf(program(5)));
    EXPECT_EQ(2u, host.callsOf(audioMasterUpdateDisplay).size());

    char out[64];
    std::memset(out, '#', sizeof out);
    EXPECT_TRUE(effect->getProgramNameIndexed(0, 16, out));
    EXPECT_STREQ("16th slapback", out);
    std::memset(out, '#', sizeof out);
    // Valid indices end at 16, so 17 and -1 are the nearest ones refused. The buffer was refilled
    // above so that any write would show.
    EXPECT_FALSE(effect->getProgramNameIndexed(0, 17, out));
    EXPECT_FALSE(effect->getProgramNameIndexed(0, -1, out));
    EXPECT_EQ('#', out[0]) << "left untouched";
}
