// The core's state as bytes: the bank, the current program and the MIDI
// bindings, back whole after a round trip, and refused whole when damaged.
#include "CoreTestSupport.h"
#include "FloatBits.h"
#include "PresetFiles.h"

#include <cstring>
#include <functional>
#include <limits>

using namespace tyx;
using namespace tyx::test;

namespace {

struct StateTest : CoreTest {
    // A core that has been used: programs renamed and edited, another one
    // current, a controller bound elsewhere, audio played.
    std::unique_ptr<PluginCore> usedCore()
    {
        auto core = makeCore();
        play(*core, 0, 2048);
        core->selectProgram(9);
        core->renameCurrentProgram("mine");
        core->setParameter(kFbck, 0.71f);
        core->selectProgram(4);
        core->setParameter(kMix, 0.33f);
        core->bindController(kRate, 7);
        core->bindController(kInput, kNotAssigned);
        play(*core, 2048, 2048);
        return core;
    }
};

TEST_F(StateTest, RoundTripBringsBackTheWholeStore)
{
    auto saved = usedCore();
    const std::vector<uint8_t> bytes = saved->saveState();
    ASSERT_EQ(PluginCore::kStateSize, bytes.size());

    auto restored = makeCore();
    play(*restored, 0, 1024);
    restored->setEditorListener(&panel);
    host.calls.clear();
    EXPECT_EQ(nullptr, restored->restoreState(bytes.data(), bytes.size()));
    EXPECT_EQ(4, restored->currentProgram());
    char name[CProgram::kNameSize];
    restored->programName(9, name);
    EXPECT_STREQ("mine", name);
    EXPECT_EQ(0.71f, restored->program(9)->getValue(kFbck));
    EXPECT_EQ(7, restored->controllerOf(kRate));
    EXPECT_EQ(kNotAssigned, restored->controllerOf(kInput));
    // The current program plays, and the host and the panel show the new store.
    for (int j = 0; j < kNumSoundParameters; ++j)
        EXPECT_EQ(saved->parameter(j), restored->parameter(j)) << j;
    EXPECT_EQ(1, host.count(HostCall::Display));
    EXPECT_EQ(0, host.count(HostCall::Begin)); // a restore is no gesture
    EXPECT_EQ(1, panel.programsChangedCount);
    EXPECT_EQ(bytes, restored->saveState());
}

// A session saved in clock mode, reopened: the host restores the state and
// then the values it kept (DlyTime the tempo's, told to it by the plug-in),
// in index order. Saving again gives the same bytes.
TEST_F(StateTest, ClockModeSessionSavesTheSameBytesAfterReopening)
{
    auto core = makeCore();
    core->selectProgram(7); // clock mode
    core->setTempo(0.3f);   // 120 BPM
    Transport transport;
    transport.hasTempo = true;
    transport.tempo = 97.0;
    play(*core, 0, 1024, {}, transport);
    const std::vector<uint8_t> bytes = core->saveState();
    float values[kNumSoundParameters];
    for (int j = 0; j < kNumSoundParameters; ++j)
        values[j] = core->parameter(j);
    ASSERT_NE(core->program(7)->getValue(kDlyTime), values[kDlyTime]) << "the tempo's delay, not the program's";

    auto reopened = makeCore();
    ASSERT_EQ(nullptr, reopened->restoreState(bytes.data(), bytes.size()));
    for (int j = 0; j < kNumSoundParameters; ++j)
        reopened->setParameter(j, values[j]);
    play(*reopened, 0, 1024, {}, transport);
    EXPECT_EQ(bytes, reopened->saveState());
}

TEST_F(StateTest, DamagedBytesAreRefusedWholeWithAMessage)
{
    auto source = usedCore();
    const std::vector<uint8_t> good = source->saveState();
    const size_t bank = kHeaderSize + 1;
    const size_t midi = bank + kBankFileSize;
    using Bytes = std::vector<uint8_t>;
    const struct {
        const char* what;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"cut short", [](Bytes& b) { b.pop_back(); }},
        {"a byte too many", [](Bytes& b) { b.push_back(0); }},
        {"not ours", [](Bytes& b) { b[0] = 'X'; }},
        {"another kind of file", [](Bytes& b) { b[4] = (uint8_t)FileKind::Bank; }},
        {"no such program", [](Bytes& b) { b[kHeaderSize] = kNumPrograms; }},
        {"the bank's header", [&](Bytes& b) { b[bank + 4] = (uint8_t)FileKind::Preset; }},
        {"a value that is not finite",
         [&](Bytes& b) {
             const float nan = std::numeric_limits<float>::quiet_NaN();
             std::memcpy(&b[bank + kHeaderSize + 5 * kRecordSize + 24], &nan, 4); // program 5's Input
         }},
        {"the bindings' header", [&](Bytes& b) { b[midi] = 'Y'; }},
    };
    for (const auto& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        auto target = makeCore();
        target->selectProgram(6);
        target->renameCurrentProgram("kept");
        const Bytes before = target->saveState();
        float values[kNumSoundParameters];
        for (int j = 0; j < kNumSoundParameters; ++j)
            values[j] = target->parameter(j);
        const char* error = target->restoreState(bytes.data(), bytes.size());
        ASSERT_NE(nullptr, error) << c.what;
        EXPECT_GT(std::strlen(error), 0u) << c.what;
        EXPECT_EQ(before, target->saveState()) << c.what;
        for (int j = 0; j < kNumSoundParameters; ++j)
            EXPECT_EQ(values[j], target->parameter(j)) << c.what << " " << j;
    }
    auto target = makeCore();
    EXPECT_NE(nullptr, target->restoreState(nullptr, good.size()));
}

// The product's files through the same bytes: a bank, a preset and MIDI
// settings taken from one core go into another.
TEST_F(StateTest, FilesMoveBetweenCores)
{
    auto source = usedCore();
    auto target = makeCore();
    target->setEditorListener(&panel);
    for (StoreBytes kind : {StoreBytes::Bank, StoreBytes::MidiSettings}) {
        const std::vector<uint8_t> bytes = source->bytes(kind);
        EXPECT_EQ(nullptr, target->load(kind, bytes.data(), bytes.size()));
        EXPECT_EQ(bytes, target->bytes(kind));
    }
    EXPECT_EQ(0, target->currentProgram()); // a bank selects program 0
    char name[CProgram::kNameSize];
    target->programName(9, name);
    EXPECT_STREQ("mine", name);
    EXPECT_EQ(7, target->controllerOf(kRate));

    target->selectProgram(12);
    const std::vector<uint8_t> preset = source->bytes(StoreBytes::Preset); // program 4, Mix 0.33
    EXPECT_EQ(nullptr, target->load(StoreBytes::Preset, preset.data(), preset.size()));
    EXPECT_EQ(12, target->currentProgram());
    EXPECT_EQ(0.33f, target->parameter(kMix));
    EXPECT_EQ(preset, target->bytes(StoreBytes::Preset));

    // The default bank goes into the store only: nothing is applied.
    const std::vector<uint8_t> factory = makeCore()->bytes(StoreBytes::Bank);
    const float mix = target->parameter(kMix);
    EXPECT_EQ(nullptr, target->load(StoreBytes::DefaultBank, factory.data(), factory.size()));
    EXPECT_EQ(mix, target->parameter(kMix));
    EXPECT_EQ(12, target->currentProgram());
    EXPECT_EQ(factory, target->bytes(StoreBytes::Bank));

    // A file of the wrong kind is refused.
    EXPECT_NE(nullptr, target->load(StoreBytes::MidiSettings, preset.data(), preset.size()));
    EXPECT_EQ(factory, target->bytes(StoreBytes::Bank));
}

} // namespace
