// The core's parameters, timed events and programs, with no face above it.
#include "CoreTestSupport.h"
#include "FactoryBank.h"
#include "FloatBits.h"
#include "ParameterInfo.h"
#include "Quantiser.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace tyx;
using namespace tyx::test;

namespace {

using ParametersTest = CoreTest;

struct ValueCase {
    int index;
    float given;
    float held;       // as the host sees it
    const char* text; // the display
};

TEST_F(ParametersTest, ValuesAreHeldAsTheHostSeesThemAndShownFromTheTable)
{
    const ValueCase cases[] = {
        {kInput, 0.5f, 0.5f, "0.00"}, // gain 4 v^2 = 1
        {kMix, 0.0f, 0.0f, "dry"},    //
        {kMix, 1.0f, 1.0f, "wet"},    //
        {kMix, 0.25f, 0.25f, "dry:75 - 25:wet"},
        {kDlyTime, 0.5f, 0.5f, "1600"}, // ms
        {kDlyTime, 7.0f, 1.0f, "3200"}, // limited to the range
        {kFbck, -3.0f, 0.0f, "-oo"},    //
        {kHiCut, 0.75f, 1.0f, "on"},    // switches read 0 or 1
        {kHiCut, 0.25f, 0.0f, "off"},   //
        {kDepth, 0.5f, 0.5f, "50"},     // percent
        {kWaveform, 0.5f, 0.5f, "env"}, // a blend, not a switch
        {kWaveform, 1.0f, 1.0f, "sqr"}, //
        {kRate, 1.0f, 1.0f, "10.00"},   // Hz
        {kNum, 0.95f, 0.95f, "9"},      // the last numerator
        {kDen, 0.0f, 0.0f, "1"},        //
    };
    auto core = makeCore();
    for (const ValueCase& c : cases) {
        core->setParameter(c.index, c.given);
        EXPECT_EQ(c.held, core->parameter(c.index)) << c.index << " " << c.given;
        char text[kMaxDisplayLength + 1] = {};
        core->parameterDisplay(c.index, text);
        EXPECT_STREQ(c.text, text) << c.index << " " << c.given;
        // Every change is the current program's (no edit buffer), as given but limited to 0..1.
        const float stored = c.given < 0.0f ? 0.0f : (c.given > 1.0f ? 1.0f : c.given);
        EXPECT_EQ(stored, core->program(core->currentProgram())->getValue(c.index)) << c.index;
    }
    char name[kMaxNameLength + 1] = {};
    PluginCore::parameterName(kDlyClk, name);
    EXPECT_STREQ("Dly<>Clk", name);
    char label[kMaxLabelLength + 1] = {};
    PluginCore::parameterLabel(kDlyTime, label);
    EXPECT_STREQ("ms", label);
}

TEST_F(ParametersTest, BrokenValuesAndIndicesChangeNothingAndTellNobody)
{
    auto core = makeCore();
    core->setEditorListener(&panel);
    core->setParameter(kFbck, 0.4f);
    host.calls.clear();
    panel.changed.clear();
    const float broken[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (float v : broken) {
        core->setParameter(kFbck, v);
        core->editParameter(kFbck, v);
        core->editParameterWithGesture(kFbck, v);
        play(*core, 0, 16, {{Event::Type::Parameter, 3, kFbck, v}, {Event::Type::ControlChange, 5, 109, v}});
    }
    for (int index : {-1, (int)kNumSoundParameters, kNumParameters}) {
        core->setParameter(index, 0.7f);
        core->editParameter(index, 0.7f);
        EXPECT_EQ(0.0f, core->parameter(index));
    }
    EXPECT_EQ(0.4f, core->parameter(kFbck));
    EXPECT_EQ(0.4f, core->program(0)->getValue(kFbck));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(panel.changed.empty());
}

// The panel's edit reaches the host as one value; a gesture of the
// plug-in's own (a step button) is bracketed by begin and end edit.
TEST_F(ParametersTest, EditsFromThePanelAreToldToTheHost)
{
    auto core = makeCore();
    core->setEditorListener(&panel);
    host.calls.clear();
    core->editParameter(kHiCut, 0.8f);
    EXPECT_EQ((std::vector<HostCall>{{HostCall::Perform, kHiCut, 1.0f}}), host.calls);
    host.calls.clear();
    core->editParameterWithGesture(kFbck, 0.3f);
    const std::vector<HostCall> bracket = {{HostCall::Begin, kFbck, 0.0f},
                                           {HostCall::Perform, kFbck, 0.3f},
                                           {HostCall::Perform, kFbck, 0.3f},
                                           {HostCall::End, kFbck, 0.0f}};
    EXPECT_EQ(bracket, host.calls);
    ASSERT_FALSE(panel.changed.empty());
    EXPECT_EQ(std::make_pair((int)kFbck, 0.3f), panel.changed.back());
    // A host's own value is not told back to it.
    host.calls.clear();
    core->setParameter(kFbck, 0.6f);
    EXPECT_TRUE(host.calls.empty());
}

// In clock mode the tempo gives the delay: the host is told the DlyTime it
// now holds, and a DlyTime it sends is ignored, by the engine and by the
// program, which keeps its own for when the clock goes off.
TEST_F(ParametersTest, ClockModeTellsTheHostItsDelayAndKeepsTheProgramsOwn)
{
    auto core = makeCore();
    const float ownDelay = core->program(0)->getValue(kDlyTime);
    host.calls.clear();
    core->setParameter(kDlyClk, 1.0f);
    ASSERT_EQ(1, host.count(HostCall::Perform));
    EXPECT_EQ(kDlyTime, host.calls[0].index);
    const float clockDelay = core->parameter(kDlyTime);
    EXPECT_EQ(clockDelay, host.calls[0].value);
    EXPECT_NE(ownDelay, clockDelay);

    host.calls.clear();
    core->setParameter(kDlyTime, 0.9f);
    EXPECT_EQ(clockDelay, core->parameter(kDlyTime));
    EXPECT_EQ(ownDelay, core->program(0)->getValue(kDlyTime));
    EXPECT_EQ((std::vector<HostCall>{{HostCall::Perform, kDlyTime, clockDelay}}), host.calls);

    // The host's tempo moves it: one message for the block.
    host.calls.clear();
    Transport transport;
    transport.hasTempo = true;
    transport.tempo = 90.0;
    play(*core, 0, 64, {{Event::Type::Parameter, 10, kFbck, 0.2f}, {Event::Type::Parameter, 20, kFbck, 0.3f}},
         transport);
    EXPECT_EQ(1, host.count(HostCall::Perform));
    EXPECT_NE(clockDelay, core->parameter(kDlyTime));
    EXPECT_EQ(ownDelay, core->program(0)->getValue(kDlyTime));
}

// A host restoring a delay-mode state into an instance in clock mode writes
// DlyTime (index 3) before Dly<>Clk (15): the engine takes the delay once the
// clock goes off in the same interval, and so does the program.
TEST_F(ParametersTest, DelayWrittenBeforeTheClockGoesOffIsTheProgramsToo)
{
    auto core = makeCore();
    core->selectProgram(7); // clock mode
    play(*core, 0, 256);
    core->setParameter(kDlyTime, 0.0131f);
    EXPECT_NE(0.0131f, core->program(7)->getValue(kDlyTime)); // ignored while the clock runs
    core->setParameter(kDlyClk, 0.0f);
    EXPECT_EQ(0.0131f, core->parameter(kDlyTime));
    EXPECT_EQ(0.0131f, core->program(7)->getValue(kDlyTime));

    // A block in between: the clock's DlyTime is gone, and the program keeps its own.
    core->setParameter(kDlyClk, 1.0f);
    const float own = core->program(7)->getValue(kDlyTime);
    core->setParameter(kDlyTime, 0.5f);
    play(*core, 256, 256);
    core->setParameter(kDlyClk, 0.0f);
    EXPECT_EQ(own, core->program(7)->getValue(kDlyTime));
    EXPECT_NE(0.5f, core->parameter(kDlyTime));
}

// An event takes effect at its offset: the output is the same as playing up
// to the offset, setting the value, and playing the rest.
TEST_F(ParametersTest, EventsTakeEffectAtTheirOffsets)
{
    struct OffsetCase {
        Event event;
        int at; // where the reference applies it
    };
    const OffsetCase cases[] = {
        {{Event::Type::Parameter, 0, kMix, 1.0f}, 0},
        {{Event::Type::Parameter, 300, kMix, 1.0f}, 300},
        {{Event::Type::Parameter, 511, kPower, 0.0f}, 511},
        {{Event::Type::ControlChange, 200, 104, 127.0f}, 200}, // Mix's default controller
        {{Event::Type::ControlChange, 90000, 104, 0.0f}, 512}, // past the block: at its end
    };
    for (const OffsetCase& c : cases) {
        auto timed = makeCore();
        auto reference = makeCore();
        // Both have played a while before.
        play(*timed, 0, 4096);
        play(*reference, 0, 4096);
        const std::vector<float> out = play(*timed, 4096, 512, {c.event});
        std::vector<float> expected = play(*reference, 4096, c.at);
        if (c.event.type == Event::Type::Parameter)
            reference->setParameter(c.event.number, c.event.value);
        else
            reference->controlChange(c.event.number, (int)c.event.value);
        const std::vector<float> rest = play(*reference, 4096 + c.at, 512 - c.at);
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_TRUE(sameBits(expected, out))
            << "offset " << c.event.offset << " first difference at " << firstDifference(expected, out);
        EXPECT_EQ(reference->parameter(kMix), timed->parameter(kMix));
    }
    // And the place matters: a change at 300 is not a change at 0.
    auto early = makeCore();
    auto late = makeCore();
    const auto a = play(*early, 0, 512, {{Event::Type::Parameter, 0, kMix, 1.0f}});
    const auto b = play(*late, 0, 512, {{Event::Type::Parameter, 300, kMix, 1.0f}});
    EXPECT_FALSE(sameBits(a, b));
}

TEST_F(ParametersTest, SelectingAProgramPlaysItAndTellsTheHostAndThePanel)
{
    auto core = makeCore();
    core->setEditorListener(&panel);
    host.calls.clear();
    core->selectProgram(5);
    EXPECT_EQ(5, core->currentProgram());
    for (int j = 0; j < kNumSoundParameters; ++j) {
        const float v = kFactoryPrograms[5].values[j];
        EXPECT_EQ(isSwitchParameter(j) ? (isSwitchOn(v) ? 1.0f : 0.0f) : v, core->parameter(j)) << j;
    }
    // Each value as an edit of its own (the clock mode off first), then the names.
    EXPECT_EQ(kNumSoundParameters + 1, host.count(HostCall::Begin));
    EXPECT_EQ(host.count(HostCall::Begin), host.count(HostCall::End));
    EXPECT_EQ(HostCall::Display, host.calls.back().kind);
    EXPECT_EQ(1, panel.programsChangedCount);

    // Nothing outside the bank, and the program playing stays as it was.
    core->selectProgram(2); // clock mode
    host.calls.clear();
    for (int index : {-1, kNumPrograms, 1000})
        core->selectProgram(index);
    EXPECT_EQ(2, core->currentProgram());
    EXPECT_EQ(1.0f, core->parameter(kDlyClk));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ParametersTest, ProgramsAreRenamedByThePanelOrByTheHost)
{
    auto core = makeCore();
    core->setEditorListener(&panel);
    core->selectProgram(3);
    host.calls.clear();
    core->renameCurrentProgram("a name longer than twenty-four characters");
    char name[CProgram::kNameSize];
    core->programName(3, name);
    EXPECT_STREQ("a name longer than twent", name);
    EXPECT_EQ((std::vector<HostCall>{{HostCall::Display, -1, 0.0f}}), host.calls);
    EXPECT_TRUE(panel.names.empty()); // the panel renamed it itself

    core->hostRenamedProgram("from the host");
    ASSERT_EQ(1u, panel.names.size());
    EXPECT_EQ(std::make_pair(3, std::string("from the host")), panel.names[0]);
    core->programName(4, name);
    EXPECT_STREQ(kFactoryPrograms[4].name, name);
    core->programName(kNumPrograms, name);
    EXPECT_STREQ("", name);
}

// A switch is on exactly where the two-step quantiser gives step 1: every
// float near the step's edge (0.5) and the top (1.0), both signs, and a
// stride through every other bit pattern (zeros, denormals, infinities, NaN).
TEST(SwitchTest, IsOnExactlyWhereTheQuantiserGivesTheUpperStep)
{
    const auto bitsOf = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    std::vector<uint32_t> patterns;
    for (float centre : {0.5f, 1.0f, 0.0f})
        for (uint32_t sign : {0u, 0x80000000u})
            for (int64_t d = -50000; d <= 50000; ++d) {
                const int64_t b = (int64_t)(bitsOf(centre) & 0x7fffffffu) + d;
                if (b >= 0 && b <= 0x7fffffff) patterns.push_back((uint32_t)b | sign);
            }
    for (uint64_t b = 0; b <= 0xffffffffu; b += 4093)
        patterns.push_back((uint32_t)b);
    for (uint32_t b : {0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc00001u, 0x7f7fffffu})
        patterns.push_back(b);
    for (uint32_t b : patterns) {
        float v;
        std::memcpy(&v, &b, sizeof v);
        ASSERT_EQ(stepIndex(v, kSwitchSteps) == 1, isSwitchOn(v)) << std::hex << b;
    }
}

} // namespace
