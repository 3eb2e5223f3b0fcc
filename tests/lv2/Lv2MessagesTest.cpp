// The panel's link to a plug-in in another process, without a window: a
// Lv2RemoteLink talking to Tyx70.lv2 in a lilv host through the host's
// port protocol only (write_function, port_event), with and without the
// host's worker.
#include "EditorListener.h"
#include "Lv2Plugin.h"
#include "Lv2PortMap.h"
#include "Lv2RemoteLink.h"
#include "Lv2TestHost.h"
#include "PluginCore.h"
#include "PresetFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tyx::test {
namespace {

// What the panel would have been told.
struct HeardByPanel : EditorListener {
    int programsChanges = 0, learnEnds = 0;
    std::vector<int> parameters;
    void parameterChanged(int index, float) override { parameters.push_back(index); }
    void programNameChanged(int, const char*) override { ++programsChanges; }
    void programsChanged() override { ++programsChanges; }
    void learnEnded() override { ++learnEnds; }
    void unlearnEnded() override {}
};

class Lv2MessagesTest : public ::testing::TestWithParam<bool> { // with the host's worker or without
protected:
    void SetUp() override
    {
        plugin.emplace(world, 44100.0, true, GetParam());
        ASSERT_TRUE(plugin->valid());
        ASSERT_TRUE(urids.map(world.mapFeature()));
        bridge.emplace(world, *plugin, [this](uint32_t port, uint32_t size, uint32_t protocol, const void* data) {
            if (protocol == 0)
                link->portChanged(port, *static_cast<const float*>(data));
            else if (size >= sizeof(LV2_Atom))
                link->received(static_cast<const LV2_Atom*>(data));
        });
        link.emplace(urids, [this](uint32_t port, uint32_t size, uint32_t protocol, const void* data) {
            Lv2PanelBridge::write(&*bridge, port, size, protocol, data);
        });
        link->setEditorListener(&heard);
        link->hello();
        for (int i = 0; i < 3; ++i)
            bridge->cycle();
        ASSERT_TRUE(link->hasStatus());
    }
    void cycles(int n = 5)
    {
        for (int i = 0; i < n; ++i)
            bridge->cycle();
    }
    PluginCore& core() { return static_cast<lv2::Lv2Plugin*>(plugin->handle())->core(); }
    std::string coreName(int program)
    {
        char name[CProgram::kNameSize];
        core().programName(program, name);
        return name;
    }
    std::string linkName(int program)
    {
        char name[CProgram::kNameSize];
        link->programName(program, name);
        return name;
    }
    bool portsShowTheCore()
    {
        for (int p = 0; p < kNumSoundParameters; ++p)
            if (plugin->port((uint32_t)p) != lv2::toPortValue(p, core().parameter(p))) return false;
        return true;
    }

    Lv2World world{TYX70_LV2_BUNDLE};
    lv2::Lv2Urids urids;
    std::optional<Lv2Instance> plugin;
    std::optional<Lv2PanelBridge> bridge;
    std::optional<lv2::Lv2RemoteLink> link;
    HeardByPanel heard;
};

TEST_P(Lv2MessagesTest, StatusShowsThePluginsProgramsValuesAndBindings)
{
    core().bindController(kFbck, 33); // as a restored state or another panel would
    cycles();
    EXPECT_EQ(link->currentProgram(), core().currentProgram());
    for (int i = 0; i < kNumPrograms; ++i)
        EXPECT_EQ(linkName(i), coreName(i));
    EXPECT_EQ(linkName(5), "light flanger");
    EXPECT_EQ(link->controllerOf(kFbck), 33);
    for (int p = 0; p < kNumSoundParameters; ++p) {
        EXPECT_EQ(link->parameter(p), core().parameter(p)) << kParameters[p].name;
        EXPECT_EQ(link->controllerOf(p), core().controllerOf(p)) << kParameters[p].name;
    }
    EXPECT_GT(heard.programsChanges, 0);
    // A controller moves Fbck: the panel shows it; the host's port stays (an
    // LV2 plug-in cannot move its input ports).
    const float portBefore = plugin->port((uint32_t)kFbck);
    plugin->addMidi(0, 0xB0, 33, 127);
    cycles();
    EXPECT_EQ(link->parameter(kFbck), 1.0f);
    EXPECT_EQ(plugin->port((uint32_t)kFbck), portBefore);
}

TEST_P(Lv2MessagesTest, ProgramSelectedAndRenamedFromThePanelMovesThePorts)
{
    link->selectProgram(7);
    cycles();
    EXPECT_EQ(core().currentProgram(), 7);
    EXPECT_TRUE(portsShowTheCore());
    EXPECT_EQ(plugin->port((uint32_t)kFbck), lv2::toPortValue(kFbck, kFactoryPrograms[7].values[kFbck]));
    link->renameCurrentProgram("night echo");
    cycles();
    EXPECT_EQ(coreName(7), "night echo");
    EXPECT_EQ(coreName(0), "*init");
    // The ports the panel wrote are the program's: the next blocks change
    // nothing in the store.
    const std::vector<uint8_t> bank = core().bytes(StoreBytes::Bank);
    cycles();
    EXPECT_EQ(core().bytes(StoreBytes::Bank), bank);
}

TEST_P(Lv2MessagesTest, FileBytesAreTakenWholeOrRefusedWhole)
{
    BankRecords bank;
    for (int i = 0; i < kNumPrograms; ++i) {
        std::snprintf(bank.programs[i].name, sizeof bank.programs[i].name, "bank %d", i);
        for (int p = 0; p < kNumSoundParameters; ++p)
            bank.programs[i].values[p] = kFactoryPrograms[kNumPrograms - 1 - i].values[p];
    }
    uint8_t good[kBankFileSize];
    encodeBank(bank, good);
    std::vector<uint8_t> nan(good, good + sizeof good);
    const float notANumber = std::nanf("");
    std::memcpy(&nan[nan.size() - 4], &notANumber, 4);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        StoreBytes kind;
    } damaged[] = {
        {"a bank one byte short", std::vector<uint8_t>(good, good + sizeof good - 1), StoreBytes::Bank},
        {"a NaN in the last program", nan, StoreBytes::Bank},
        {"a bank given as a preset", std::vector<uint8_t>(good, good + sizeof good), StoreBytes::Preset},
        {"MIDI settings given as a bank", std::vector<uint8_t>(77, 0), StoreBytes::Bank},
    };
    const std::vector<uint8_t> before = core().saveState();
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> outcome;
        link->loadBytes(c.kind, c.bytes.data(), c.bytes.size(),
                        [&](const char* error) { outcome = error ? error : ""; });
        cycles();
        ASSERT_TRUE(outcome.has_value());
        EXPECT_FALSE(outcome->empty()); // a message for the user
        EXPECT_EQ(core().saveState(), before);
    }

    std::optional<std::string> outcome;
    link->loadBytes(StoreBytes::Bank, good, sizeof good, [&](const char* error) { outcome = error ? error : ""; });
    cycles();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, "");
    EXPECT_EQ(coreName(16), "bank 16");
    EXPECT_EQ(linkName(16), "bank 16");
    EXPECT_EQ(core().currentProgram(), 0);
    EXPECT_TRUE(portsShowTheCore()); // program 0 of the bank, in the host's ports

    // A preset into the program its dialog was opened for, which is then
    // current, and the preset of another program than the current one.
    ProgramRecord record = bank.programs[2];
    std::snprintf(record.name, sizeof record.name, "%s", "into eight");
    uint8_t preset[kPresetFileSize];
    encodePreset(record, preset);
    outcome.reset();
    link->loadPresetBytes(8, preset, sizeof preset, [&](const char* error) { outcome = error ? error : ""; });
    cycles();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, "");
    EXPECT_EQ(coreName(8), "into eight");
    EXPECT_EQ(core().currentProgram(), 8);
    EXPECT_TRUE(portsShowTheCore());
    std::optional<std::vector<uint8_t>> other;
    link->fetchPresetBytes(3, [&](std::vector<uint8_t> b) { other = std::move(b); });
    cycles();
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(*other, core().presetBytes(3));

    // The bytes to save are the plug-in's.
    for (StoreBytes kind : {StoreBytes::Bank, StoreBytes::Preset, StoreBytes::MidiSettings}) {
        std::optional<std::vector<uint8_t>> bytes;
        link->fetchBytes(kind, [&](std::vector<uint8_t> b) { bytes = std::move(b); });
        cycles();
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, core().bytes(kind));
    }
}

TEST_P(Lv2MessagesTest, LearnArmedByThePanelBindsTheNextControllerAndThePanelHearsTheEnd)
{
    link->armLearn();
    cycles();
    EXPECT_TRUE(core().learnArmed());
    EXPECT_TRUE(link->learnArmed());
    plugin->setPort("depth", 0.4f); // the host moves Depth: the target
    cycles(1);
    plugin->addMidi(0, 0xB0, 44, 100);
    cycles();
    EXPECT_EQ(core().controllerOf(kDepth), 44);
    EXPECT_EQ(link->controllerOf(kDepth), 44);
    EXPECT_FALSE(link->learnArmed());
    EXPECT_EQ(heard.learnEnds, 1);
}

// Several requests in one block (as the panel sends when it opens, or a
// user clicks fast): each is done and answered, although the host's queue
// for the worker's answers is small.
TEST_P(Lv2MessagesTest, RequestsOfOneBlockAreAllDone)
{
    std::vector<std::string> outcomes;
    link->selectProgram(9);
    link->renameCurrentProgram("first");
    link->armLearn();
    link->endLearn();
    link->armUnlearn();
    BankRecords bank;
    for (int i = 0; i < kNumPrograms; ++i) {
        std::snprintf(bank.programs[i].name, sizeof bank.programs[i].name, "again %d", i);
        for (int p = 0; p < kNumSoundParameters; ++p)
            bank.programs[i].values[p] = kFactoryPrograms[i].values[p];
    }
    uint8_t bytes[kBankFileSize];
    encodeBank(bank, bytes);
    std::optional<std::vector<uint8_t>> fetched;
    link->fetchBytes(StoreBytes::MidiSettings, [&](std::vector<uint8_t> b) { fetched = std::move(b); });
    link->loadBytes(StoreBytes::DefaultBank, bytes, sizeof bytes,
                    [&](const char* error) { outcomes.push_back(error ? error : ""); });
    cycles();
    EXPECT_EQ(core().currentProgram(), 9);
    EXPECT_EQ(coreName(0), "again 0"); // the default bank replaced the store (no program applied)
    EXPECT_EQ(linkName(16), "again 16");
    EXPECT_TRUE(core().unlearnArmed());
    EXPECT_FALSE(core().learnArmed());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], "");
    ASSERT_TRUE(fetched.has_value());
    EXPECT_EQ(*fetched, core().bytes(StoreBytes::MidiSettings));
}

INSTANTIATE_TEST_SUITE_P(Worker, Lv2MessagesTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithWorker" : "InRun";
                         });

} // namespace
} // namespace tyx::test
