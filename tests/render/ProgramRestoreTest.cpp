// --preset, --bank/--program and --cc through the whole command path
// (options, RenderApp, Host, Renderer), run in this process against the wide
// fixture, whose log the test keeps readable by holding the binary open.
#include "AudioFile.h"
#include "FixtureLog.h"
#include "RenderApp.h"
#include "TestSupport.h"
#include "VstAbi.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

namespace {

constexpr double kRate = 8000.0;

struct AppRun {
    int status = -1;
    std::unique_ptr<FixtureLog> log;
};

// Runs tyx70-render's main on the wide fixture with args, quietly.
AppRun runApp(const std::vector<std::string>& args)
{
    AppRun run;
    // The host unloads the plug-in when it finishes; this reference keeps the
    // fixture, and the log it wrote, in memory until it is copied.
    void* fixture = dlopen(FIXTURE_WIDE, RTLD_NOW | RTLD_LOCAL);
    if (!fixture) {
        ADD_FAILURE() << dlerror();
        return run;
    }
    std::vector<std::string> all = {"tyx70-render", "--plugin", FIXTURE_WIDE, "--quiet"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<const char*> argv;
    for (const auto& arg : all)
        argv.push_back(arg.c_str());
    run.status = RenderApp::main((int)argv.size(), argv.data());
    auto logOf = reinterpret_cast<FixtureLogFunction>(dlsym(fixture, "fixtureLog"));
    run.log = std::make_unique<FixtureLog>(*logOf());
    dlclose(fixture);
    return run;
}

struct SourceCase {
    const char* label;
    const char* identifier;
    std::vector<std::string> args; // FILE stands for the path of the program file written by the test
    bool bank;
};

class ProgramSourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ProgramSourceTest, FileValuesInIndexOrderAfterOpenBeforeResumeThenSetOverrides)
{
    const SourceCase& c = GetParam();
    TempFolder scratch;
    std::vector<ProgramRecord> programs = samplePrograms(c.bank ? 17 : 1);
    ProgramRecord& chosen = programs[c.bank ? 11 : 0];
    chosen.values[8] = 1.5f; // stored clamped, as the plug-in's loader does
    const std::string file = scratch / (c.bank ? "bank.tyb" : "preset.tyx");
    writeFile(file,
              programFileBytes(c.identifier, c.bank ? ProgramFile::kBankKind : ProgramFile::kPresetKind, programs));
    std::string error;
    const std::string input = scratch / "in.wav";
    ASSERT_TRUE(AudioFile::save(input, patternSignal(kRate, 2, 200), AudioFile::SampleFormat::Float, error));

    std::vector<std::string> args;
    for (std::string arg : c.args) {
        if (const size_t at = arg.find("FILE"); at != std::string::npos) arg.replace(at, 4, file);
        args.push_back(arg);
    }
    args.insert(args.end(),
                {"--set", "Gain=0.75", "--set", "Extra 17=0.25", "--tail", "0", input, (scratch / "out.wav")});
    const AppRun run = runApp(args);
    ASSERT_EQ(run.status, 0);
    const FixtureLog& log = *run.log;

    ASSERT_EQ(log.parameterChangeCount, ProgramRecord::kValueCount + 2);
    for (int p = 0; p < ProgramRecord::kValueCount; ++p) {
        EXPECT_EQ(log.parameterChanges[p].index, p);
        EXPECT_EQ(log.parameterChanges[p].value, p == 8 ? 1.0f : chosen.values[(size_t)p]) << "parameter " << p;
    }
    EXPECT_EQ(log.parameterChanges[18].index, 0);
    EXPECT_EQ(log.parameterChanges[18].value, 0.75f);
    EXPECT_EQ(log.parameterChanges[19].index, 17);
    EXPECT_EQ(log.parameterChanges[19].value, 0.25f);
    // All of them after effOpen and before anything else, so before resume.
    ASSERT_GE(log.eventCount, 4);
    EXPECT_EQ(log.events[0].opcode, effOpen);
    EXPECT_EQ(log.events[3].opcode, effMainsChanged);
    EXPECT_EQ(log.events[3].value, 1);
    for (int i = 0; i < log.parameterChangeCount; ++i)
        EXPECT_EQ(log.parameterChanges[i].eventsBefore, 1) << "change " << i;
}

INSTANTIATE_TEST_SUITE_P(
    RenderApp, ProgramSourceTest,
    ::testing::Values(
        SourceCase{"Preset", "07xT", {"--preset", "FILE"}, false},
        SourceCase{"PresetOtherByteOrder", "Tx70", {"--preset=FILE"}, false},
        SourceCase{"BankByIndex", "07xT", {"--bank", "FILE", "--program", "11"}, true},
        SourceCase{"BankOtherByteOrderByName", "Tx70", {"--bank", "FILE", "--program", "Program 11"}, true},
        SourceCase{"BankByNameIgnoringCase", "07xT", {"--program", "PROGRAM 11", "--bank", "FILE"}, true}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.label); });

TEST(RenderApp, ControlChangesFromTheCommandLineReachTheirBlocks)
{
    TempFolder scratch;
    std::string error;
    const std::string input = scratch / "in.wav";
    ASSERT_TRUE(AudioFile::save(input, patternSignal(kRate, 2, 300), AudioFile::SampleFormat::Float, error));
    // 0.0125 s is frame 100: block 1 of 64 frames, offset 36. The tail adds 100 frames.
    const AppRun run = runApp({"--cc", "0.0125:109:127", "--cc=0:7:1:16", "--cc", "0.0375:102:64:3", "--block", "64",
                               "--tail", "0.0125", input, scratch / "out.wav"});
    ASSERT_EQ(run.status, 0);
    const FixtureLog& log = *run.log;
    ASSERT_EQ(log.midiEventCount, 3);
    const struct {
        long long block;
        int deltaFrames;
        unsigned char status, controller, value;
    } expected[] = {{0, 0, 0xBF, 7, 1}, {1, 36, 0xB0, 109, 127}, {4, 44, 0xB2, 102, 64}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log.midiEvents[i].block, expected[i].block) << i;
        EXPECT_EQ(log.midiEvents[i].deltaFrames, expected[i].deltaFrames) << i;
        EXPECT_EQ(log.midiEvents[i].data[0], expected[i].status) << i;
        EXPECT_EQ(log.midiEvents[i].data[1], expected[i].controller) << i;
        EXPECT_EQ(log.midiEvents[i].data[2], expected[i].value) << i;
    }
    EXPECT_EQ(log.framesProcessed, 400);
}

} // namespace
