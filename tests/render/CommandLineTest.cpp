// tyx70-render's command line as a musician types it, through the real
// executable and Tyx70.so beside it: values in the parameters' own units,
// programs of the built-in factory bank, outputs that would overwrite an
// input, and the exit status and message of each. Whatever the outcome, no
// file that is read changes.
#include "AudioFile.h"
#include "FactoryBank.h"
#include "ParameterInfo.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

struct CommandCase {
    // Becomes the last part of the test's name through the lambda at the end of the table, so it
    // must be unique there and made of letters and digits; GoogleTest rejects duplicates, blanks
    // and punctuation.
    const char* label;
    // Stand-ins for paths in the scratch folder: IN (stereo input), IN4 (four
    // channels), LINK (a link to IN), SAME (IN by another path), BANK (a bank
    // file), OUT, PLOT, SAVED (written, where the run succeeds).
    std::vector<std::string> args;
    // In the table, 2 goes with a command line that is refused, 1 with a file that cannot be read
    // or written, and 0 with success, even when a warning is printed.
    int status;
    // Matched as a substring, so a row can quote just the telling part of a message and leave out
    // the scratch path, which differs from run to run.
    const char* stderrText; // in standard error ("" for none at all)
    const char* stdoutText; // in standard output ("" for no check)
};

// Holds no members: the scratch folder lives in the test body, which gives each row its own files
// and removes any dependence on the row before.
class CommandLineTest : public ::testing::TestWithParam<CommandCase> {};

std::map<std::string, std::string> caseFiles(const TempFolder& scratch)
{
    std::map<std::string, std::string> paths = {{"IN", scratch / "in.wav"},     {"IN4", scratch / "in4.wav"},
                                                {"LINK", scratch / "link.wav"}, {"SAME", scratch / "./in.wav"},
                                                {"BANK", scratch / "bank.tyb"}, {"OUT", scratch / "out.wav"},
                                                {"PLOT", scratch / "plot.png"}, {"SAVED", scratch / "saved.tyx"}};
    std::string error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a map. A failed save is recorded and the test goes on.
    EXPECT_TRUE(AudioFile::save(paths["IN"], patternSignal(44100.0, 2, 2000), AudioFile::SampleFormat::Float, error));
    EXPECT_TRUE(AudioFile::save(paths["IN4"], patternSignal(44100.0, 4, 2000), AudioFile::SampleFormat::Float, error));
    std::filesystem::create_symlink(paths["IN"], paths["LINK"]);
    // Seventeen programs make a full bank. The rows that pick from it rely on the sample names:
    // index 3 must be called "Program 3", and none may be called "Nope".
    writeFile(paths["BANK"], programFileBytes("07xT", ProgramFile::kBankKind, samplePrograms(17)));
    return paths;
}

TEST_P(CommandLineTest, ExitStatusMessageAndFilesReadLeftAlone)
{
    const CommandCase& c = GetParam();
    TempFolder scratch;
    const auto files = caseFiles(scratch);
    // Holds the bytes of the real input files before the run. LINK and SAME need no entry of their
    // own, since a write through either of them would show up in IN.
    std::map<std::string, std::string> before;
    for (const char* read : {"IN", "IN4", "BANK"})
        before[read] = readFile(files.at(read));
    // Put in front of each row's own arguments, so a row that renders, lists or is refused has
    // this option parsed as well.
    std::vector<std::string> args = {"--tail", "0.01"};
    for (const auto& arg : c.args)
        args.push_back(files.count(arg) ? files.at(arg) : arg);

    const ToolRun run = runRender(args, scratch);
    // Must come before the status check: a process that did not exit by itself has no exit status
    // to compare.
    ASSERT_TRUE(run.exited) << "crashed";
    EXPECT_EQ(run.status, c.status) << run.err;
    // An empty expectation is strict here, so a row that expects success without a warning fails
    // on any stray message. Searching for an empty string, by contrast, succeeds at position 0,
    // which is why the empty stdoutText below checks nothing.
    if (*c.stderrText == '\0') {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(c.stderrText), std::string::npos) << run.err;
    }
    EXPECT_NE(run.out.find(c.stdoutText), std::string::npos) << run.out;
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(readFile(files.at(name)), bytes) << name << " changed";
    // A refused or failed run must explain itself in exactly one line and leave no output behind,
    // not even a partial one. The check covers OUT and SAVED for all such rows, including those
    // that never name them.
    if (c.status != 0) {
        EXPECT_EQ(countLines(run.err), 1) << run.err;
        EXPECT_FALSE(std::filesystem::exists(files.at("OUT")));
        EXPECT_FALSE(std::filesystem::exists(files.at("SAVED")));
    }
}

// The 0..1 numbers follow from the units: 800 ms of 3200 ms is 0.25; an Input of -6 dB is a gain
// of 0.501187, and sqrt(0.501187 / 4) is 0.353973; 2 Hz on 0.1..10 Hz is log10(2 / 0.1) / 2 =
// 0.650515. At 90 BPM a whole note lasts 2666.67 ms, 3/16 of it is 500 ms, and 500 / 3200 is
// 0.15625. The expected text includes the column spacing of --list, so a change of layout fails
// these rows too.
INSTANTIATE_TEST_SUITE_P(
    RenderTool, CommandLineTest,
    ::testing::Values(
        // Values in units, read as the plug-in displays them, and the plain 0..1 form.
        CommandCase{
            "DelayInMs", {"--set", "DlyTime=800ms", "--list"}, 0, "", "DlyTime          \"ms\"     0.250000   800\n"},
        CommandCase{"DelayWithoutUnit", {"--set", "DlyTime=800", "--list"}, 0, "", "0.250000   800\n"},
        CommandCase{"DelayNormalised", {"--set", "DlyTime=0.25", "--list"}, 0, "", "0.250000   800\n"},
        CommandCase{"InputInDb", {"--set", "Input=-6dB", "--list"}, 0, "", "\"dB\"     0.353973   -6.00\n"},
        CommandCase{"GainUnitIgnoresCase", {"--set", "Output=+6DB", "--list"}, 0, "", "0.706269   6.00\n"},
        CommandCase{"FeedbackInDb", {"--set", "Fbck=-3dB", "--list"}, 0, "", "0.707946   -3.00\n"},
        CommandCase{
            "FeedbackOff", {"--set", "Fbck=-oo", "--list"}, 0, "", "Fbck             \"dB\"     0.000000   -oo\n"},
        CommandCase{"RateInHz", {"--set", "Rate=2Hz", "--list"}, 0, "", "\"Hz\"     0.650515   2.00\n"},
        CommandCase{"MixInPercent", {"--set", "Mix=30%", "--list"}, 0, "", "0.300000   dry:70 - 30:wet\n"},
        CommandCase{"MixWet", {"--set", "Mix=wet", "--list"}, 0, "", "1.000000   wet\n"},
        CommandCase{"DepthInPercent", {"--set", "Depth=20%", "--list"}, 0, "", "0.200000   20\n"},
        CommandCase{"ClockFactor", {"--set", "ManVCO=1.2X", "--list"}, 0, "", "\"X\"      0.700000   1.20\n"},
        CommandCase{"SwitchOn", {"--set", "HiCut=on", "--list"}, 0, "", "HiCut            \" \"      1.000000   on\n"},
        CommandCase{"SwitchOffAfterOn",
                    {"--set", "HiCut=ON", "--set", "HiCut=off", "--list"},
                    0,
                    "",
                    "HiCut            \" \"      0.000000   off\n"},
        CommandCase{"WaveformByName", {"--set", "Waveform=sqr", "--list"}, 0, "", "1.000000   sqr\n"},
        CommandCase{"NoteValues",
                    {"--set", "Num=3", "--set", "Den=16", "--list"},
                    0,
                    "",
                    "Den              \" \"      0.576923   16\n"},
        // --list follows --tempo: 3/16 of a whole note at 90 beats per minute.
        CommandCase{"ClockDelayAtTheTempo",
                    {"--tempo", "90", "--set", "Dly<>Clk=clk", "--set", "Num=3", "--set", "Den=16", "--list"},
                    0,
                    "",
                    "DlyTime          \"ms\"     0.156250   500\n"},
        CommandCase{"WrongUnit", {"--set", "DlyTime=800dB", "IN", "OUT"}, 2, "DlyTime is in ms, not dB", ""},
        CommandCase{"UnitOnUnitless", {"--set", "Num=3ms", "IN", "OUT"}, 2, "Num has no unit", ""},
        CommandCase{
            "DelayTooLong", {"--set", "DlyTime=4000ms", "IN", "OUT"}, 2, "outside what DlyTime takes (0..3200 ms", ""},
        CommandCase{"GainTooHigh", {"--set", "Input=13dB", "IN", "OUT"}, 2, "-oo..12.04 dB", ""},
        CommandCase{"FeedbackAboveUnity", {"--set", "Fbck=1dB", "IN", "OUT"}, 2, "-oo..0 dB", ""},
        CommandCase{"RateTooSlow", {"--set", "Rate=0.05Hz", "IN", "OUT"}, 2, "0.1..10 Hz", ""},
        CommandCase{"NoSuchNoteValue", {"--set", "Num=4", "IN", "OUT"}, 2, "one of 1, 3, 5, 7, 9", ""},
        CommandCase{"SwitchWord",
                    {"--set", "HiCut=maybe", "IN", "OUT"},
                    2,
                    "HiCut=maybe: not a value HiCut takes (on or off",
                    ""},
        CommandCase{"UnknownParameterIsABadArgument", {"--set", "Volume=3dB", "IN", "OUT"}, 2, "unknown parameter", ""},
        CommandCase{
            "IndexOutOfRange", {"--set", "#99=0.5", "IN", "OUT"}, 2, "parameter index #99 is outside #0..#35", ""},
        // Programs: --program alone chooses from the factory bank built in.
        CommandCase{"FactoryProgramByIndex", {"--program", "6", "--list"}, 0, "", "current 0 \"wow tape\""},
        CommandCase{"FactoryProgramByName", {"--program", "WOW TAPE", "IN", "OUT"}, 0, "", "wrote"},
        CommandCase{"FactoryProgramOutOfRange",
                    {"--program", "99", "IN", "OUT"},
                    2,
                    "program 99 is outside 0..16 (the factory bank)",
                    ""},
        CommandCase{"BankProgramUnknown",
                    {"--bank", "BANK", "--program", "Nope", "IN", "OUT"},
                    2,
                    "no program named 'Nope'",
                    ""},
        CommandCase{
            "BankProgramNamed", {"--bank", "BANK", "--program", "3", "--list"}, 0, "", "current 0 \"Program 3\""},
        // The settings given, saved without --edit.
        CommandCase{"SavePresetAlone",
                    {"--program", "6", "--set", "Fbck=0.5", "--save-preset", "SAVED"},
                    0,
                    "",
                    "saved the settings as"},
        CommandCase{
            "SavePresetWhileRendering", {"--set", "Mix=wet", "--save-preset", "SAVED", "IN", "OUT"}, 0, "", "wrote"},
        // Nothing is written over a file that is read.
        CommandCase{"OutputIsTheInput", {"IN", "IN"}, 2, "OUTPUT '", ""},
        CommandCase{"OutputIsALinkToTheInput", {"IN", "LINK"}, 2, "is the file INPUT", ""},
        CommandCase{"OutputIsTheInputByAnotherPath", {"IN", "SAME"}, 2, "is the file INPUT", ""},
        CommandCase{"PlotIsTheInput", {"--plot", "IN", "IN", "OUT"}, 2, "--plot '", ""},
        CommandCase{"SavedPresetIsTheBank",
                    {"--bank", "BANK", "--program", "0", "--save-preset", "BANK"},
                    2,
                    "--save-preset '",
                    ""},
        CommandCase{"PlotIsTheOutput", {"--plot", "OUT", "IN", "OUT"}, 2, "OUTPUT and --plot name the same file", ""},
        CommandCase{"PlotInDecibels", {"--quiet", "--plot-scale", "db", "--plot", "PLOT", "IN", "OUT"}, 0, "", ""},
        CommandCase{"PlotScaleUnknown",
                    {"--plot-scale", "log", "--plot", "PLOT", "IN", "OUT"},
                    2,
                    "--plot-scale needs linear or db, got 'log'",
                    ""},
        // --scale sizes an editor only, and only at a scale.
        CommandCase{"ScaleWithoutEditor",
                    {"--scale", "150", "IN", "OUT"},
                    2,
                    "--scale sizes the editor of --screenshot or --edit",
                    ""},
        CommandCase{"ScaleUnknown", {"--scale", "120", "--list"}, 2, "--scale needs 100, 150 or 200", ""},
        CommandCase{"ScaleAsAFactorButNotOne", {"--scale", "1.25", "--list"}, 2, "got '1.25'", ""},
        // Channels the plug-in has no input for are reported.
        CommandCase{"FourChannelsIntoTwoInputs",
                    {"--quiet", "IN4", "OUT"},
                    0,
                    "warning: the input has 4 channels and the plug-in 2 inputs: channels 3 to 4 are not played",
                    ""},
        // Files in our own words.
        CommandCase{"InputMissing", {"missing.wav", "OUT"}, 1, "cannot read input '", ""},
        CommandCase{"InputMissingSaysSo", {"/nonexistent/in.wav", "OUT"}, 1, "in.wav': no such file", ""},
        CommandCase{"InputIsAFolder", {"/", "OUT"}, 1, "cannot read input '/': it is a folder", ""},
        CommandCase{"InputNotAudio", {"BANK", "OUT"}, 1, "not an audio file this program reads", ""},
        CommandCase{"OutputFolderMissing",
                    {"IN", "/nonexistent/out.wav"},
                    1,
                    "cannot write output '/nonexistent/out.wav': its folder '/nonexistent' does not exist",
                    ""}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.label); });

TEST(RenderTool, APresetSavedWithoutTheEditorHoldsTheProgramAndTheChanges)
{
    TempFolder scratch;
    const std::string saved = scratch / "saved.tyx";
    // Names no input or output file: saving the settings has to work without a render.
    const ToolRun run = runRender({"--quiet", "--program", "6", "--set", "Fbck=-6dB", "--save-preset", saved}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    ProgramFile file;
    std::string error;
    // Reading back as a Preset also proves the kind byte and the length of the written file, and
    // the ASSERT protects the access to programs()[0] below.
    ASSERT_TRUE(file.read(saved, ProgramFile::Kind::Preset, error)) << error;
    const ProgramRecord& program = file.programs()[0];
    EXPECT_EQ(program.name, tyx::kFactoryPrograms[6].name);
    // Index 6 is Fbck, the one value changed on the command line; it is checked on its own after
    // the loop, and the others must still be the factory's.
    for (int i = 0; i < ProgramRecord::kValueCount; ++i)
        if (i != 6) {
            // The host reads a switch as 0 or 1, as it saves a project.
            const float factory = tyx::kFactoryPrograms[6].values[i];
            // A switch that the factory bank holds as 0.75 is expected as 1.0, and one held as
            // 0.25 as 0.0. Other values must come through bit for bit, so they are compared
            // exactly.
            const float expected = tyx::isSwitchParameter(i) ? (tyx::isSwitchOn(factory) ? 1.0f : 0.0f) : factory;
            EXPECT_EQ(program.values[(size_t)i], expected) << "parameter " << i;
        }
    // 10^(-6/20) is 0.501187. The value goes through a decibel conversion, so a small tolerance
    // replaces the exact comparison used above.
    EXPECT_NEAR(program.values[6], 0.501187f, 1e-6f); // -6 dB of feedback gain
}

} // namespace
