// tyx70-render as a user runs it: the real executable, real files, the exit
// status and the one-line messages.
#include "AudioFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>

namespace {

// The fixture's output is its input this many frames late, so tests that compare samples index the
// source at n - kFixtureDelay and expect silence before that.
constexpr size_t kFixtureDelay = 64;

// True for a path of any kind, a folder included, and false whenever stat fails, whatever the
// reason.
bool exists(const std::string& path)
{
    // The keyword struct is needed because the function stat hides the type of the same name.
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// A file that can't be read is recorded as a failure, but the test goes on with whatever the
// buffer holds. Callers therefore assert the frame or channel count before they index samples.
AudioBuffer readAudio(const std::string& path)
{
    AudioBuffer buffer;
    std::string error;
    EXPECT_TRUE(AudioFile::read(path, buffer, error)) << error;
    return buffer;
}

// Saves the signal as float samples, so the tool reads back exactly the values the test later
// compares with. A fixed name means that a second call in the same folder needs its own name, as
// the long-file test does.
std::string writeInput(const TempFolder& scratch, const AudioBuffer& signal, const std::string& name = "in.wav")
{
    std::string error;
    const std::string path = scratch / name;
    EXPECT_TRUE(AudioFile::save(path, signal, AudioFile::SampleFormat::Float, error)) << error;
    return path;
}

// Width and height from a PNG's header chunk.
bool pngSize(const std::string& path, uint32_t& width, uint32_t& height)
{
    // A PNG opens with 8 signature bytes, then the header chunk's 4-byte length and 4-byte type,
    // which puts the width at offset 16 and the height at 20.
    const std::string data = readFile(path);
    // The size test comes first because the reads below go up to byte 23, and compare throws when
    // its offset lies past the end. On false, width and height are left as the caller set them.
    if (data.size() < 24 || data.compare(1, 3, "PNG") != 0 || data.compare(12, 4, "IHDR") != 0) return false;
    // PNG numbers are big-endian: the bytes 00 00 02 80 make 640. The cast through uint8_t matters
    // where char is signed, since 0x80 would otherwise be extended to 0xFFFFFF80 and spoil the
    // upper bytes.
    auto big = [&](size_t at) {
        return (uint32_t)(uint8_t)data[at] << 24 | (uint32_t)(uint8_t)data[at + 1] << 16 |
               (uint32_t)(uint8_t)data[at + 2] << 8 | (uint32_t)(uint8_t)data[at + 3];
    };
    width = big(16);
    height = big(20);
    return true;
}

TEST(RenderTool, RendersAFileWithTailSetAndProgress)
{
    TempFolder scratch;
    const AudioBuffer signal = patternSignal(44100.0, 2, 5000);
    const std::string input = writeInput(scratch, signal), output = scratch / "out.wav";
    // A tail of 0.01 s at 44100 Hz is 441 frames. Blocks of 7 frames don't divide the 5441 frames
    // evenly, so a short last block is covered too.
    const ToolRun run = runRender({"--plugin", FIXTURE_STEREO, "--set", "Gain=0.25", "--block", "7", "--tail", "0.01",
                                   "--progress", input, output},
                                  scratch);
    // Asserted before the status, which means something only for a process that ended by itself
    // and not by a signal.
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.status, 0) << run.err;
    // Progress goes to the error stream and the closing message to standard output, so the two are
    // checked separately.
    EXPECT_NE(run.err.find("100%"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("wrote " + output), std::string::npos) << run.out;

    const AudioBuffer rendered = readAudio(output);
    EXPECT_EQ(rendered.sampleRate, 44100.0);
    ASSERT_EQ(rendered.channelCount(), 2u);
    ASSERT_EQ(rendered.frames(), 5000u + 441u);
    for (size_t c = 0; c < 2; ++c) {
        size_t mismatches = 0;
        // Runs over the tail as well: the delayed signal ends at frame 5063 and the remaining
        // frames up to 5440 must be exactly zero.
        for (size_t n = 0; n < rendered.frames(); ++n) {
            const float expected =
                n >= kFixtureDelay && n - kFixtureDelay < 5000 ? 0.5f * signal.channels[c][n - kFixtureDelay] : 0.0f;
            mismatches += rendered.channels[c][n] != expected;
        }
        EXPECT_EQ(mismatches, 0u) << "channel " << c;
    }
}

// The tolerance is the largest allowed difference of one sample; 0 demands exact values.
struct FormatCase {
    const char* extension;
    float tolerance; // < 0: lossy, only the shape of the file is checked
};

class OutputFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(OutputFormatTest, FormatFollowsTheExtensionAndKeepsTheRate)
{
    const FormatCase& c = GetParam();
    TempFolder scratch;
    const AudioBuffer signal = patternSignal(32000.0, 2, 4000);
    const std::string output = scratch / (std::string("out.") + c.extension);
    // Gain isn't set, and its default passes the signal unchanged, so the output can be compared
    // with the input directly, one delay later.
    const ToolRun run =
        runRender({"--plugin", FIXTURE_STEREO, "--tail", "0", "--quiet", writeInput(scratch, signal), output}, scratch);
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.status, 0) << run.err;
    const AudioBuffer rendered = readAudio(output);
    EXPECT_EQ(rendered.sampleRate, 32000.0);
    ASSERT_EQ(rendered.channelCount(), 2u);
    ASSERT_EQ(rendered.frames(), 4000u);
    // Energy guards against a file of the right shape that holds silence. For the lossy format it
    // is the only check on the samples themselves.
    double energy = 0.0, worst = 0.0;
    // Starts after the delay, where the first input sample comes out and n - kFixtureDelay can't
    // wrap below zero.
    for (size_t n = kFixtureDelay; n < 4000; ++n) {
        energy += rendered.channels[1][n] * rendered.channels[1][n];
        worst = std::max(worst, (double)std::fabs(rendered.channels[1][n] - signal.channels[1][n - kFixtureDelay]));
    }
    EXPECT_GT(energy, 1.0);
    if (c.tolerance >= 0.0f) {
        EXPECT_LE(worst, c.tolerance);
    }
}

// Float WAV must come back bit for bit. FLAC and AIFF may differ by a rounding error of up to
// 1e-6, and Ogg is excused from the comparison.
INSTANTIATE_TEST_SUITE_P(RenderTool, OutputFormatTest,
                         ::testing::Values(FormatCase{"wav", 0.0f}, FormatCase{"flac", 1e-6f},
                                           FormatCase{"aiff", 1e-6f}, FormatCase{"ogg", -1.0f}));

// Input and output go through in blocks: two minutes of stereo (42 MB of
// samples, held three times over when a render kept whole signals) take no
// more memory than a second does, and come out whole.
TEST(RenderTool, ALongFileIsRenderedInBoundedMemory)
{
    TempFolder scratch;
    const size_t longFrames = 120 * 44100;
    const std::string shortInput = writeInput(scratch, patternSignal(44100.0, 2, 44100), "short.wav");
    const std::string longInput = writeInput(scratch, patternSignal(44100.0, 2, longFrames), "long.wav");
    const std::vector<std::string> options = {"--plugin", FIXTURE_STEREO, "--set", "Gain=0.25", "--block",
                                              "4096",     "--tail",       "0.01",  "--quiet"};
    // Runs the tool as a separate process and returns its peak memory, so neither the test's own
    // buffers nor the other run count towards the figure.
    auto render = [&](const std::string& input, const std::string& output) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {input, output});
        const ToolRun run = runRender(args, scratch);
        EXPECT_EQ(run.status, 0) << run.err;
        return run.peakResidentKb;
    };
    const long shortKb = render(shortInput, scratch / "short-out.wav");
    const long longKb = render(longInput, scratch / "long-out.wav");
    // A sanitizer's allocator holds freed blocks back in quarantine, so its peak
    // says nothing of what the renderer keeps: the bound holds in the plain
    // builds; the output is checked in every build.
    if (!TYX_SANITIZED) {
        // The figures are in kB, so the margin is 16 MB. That leaves room for ordinary variation
        // yet is well below the 42 MB which even one whole copy of the long signal would add.
        EXPECT_LT(longKb - shortKb, 16 * 1024) << "a second: " << shortKb << " kB, two minutes: " << longKb << " kB";
    }

    // Generated afresh instead of kept from above, which relies on patternSignal giving the same
    // samples for the same arguments.
    const AudioBuffer signal = patternSignal(44100.0, 2, longFrames);
    const AudioBuffer rendered = readAudio(scratch / "long-out.wav");
    // Asserted first, because the loop below takes its upper limit from the rendered length.
    ASSERT_EQ(rendered.frames(), longFrames + 441);
    size_t mismatches = 0;
    for (size_t c = 0; c < 2; ++c)
        for (size_t n = 0; n < rendered.frames(); ++n) {
            const float expected = n >= kFixtureDelay && n - kFixtureDelay < longFrames
                                       ? 0.5f * signal.channels[c][n - kFixtureDelay]
                                       : 0.0f;
            mismatches += rendered.channels[c][n] != expected;
        }
    EXPECT_EQ(mismatches, 0u);
}

TEST(RenderTool, TempoAndSongPositionReachThePlugin)
{
    TempFolder scratch;
    const std::string output = scratch / "probe.wav";
    // With Probe at 1 the output carries what the host told the plug-in: the song position in the
    // left channel and the tempo in the right, undelayed from frame 0.
    const ToolRun run = runRender({"--plugin", FIXTURE_STEREO, "--set", "Probe=1", "--tempo", "150", "--block", "100",
                                   "--tail", "0", writeInput(scratch, patternSignal(48000.0, 2, 1000)), output},
                                  scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    const AudioBuffer probe = readAudio(output);
    ASSERT_EQ(probe.frames(), 1000u);
    for (size_t n = 0; n < 1000; ++n) {
        // Integer division rounds down to the start of the block, since the position is reported
        // once per block. Frame 250 belongs to the block at 200, which gives 200 / 48000 * 150 /
        // 60, about 0.0104 quarter notes.
        const double blockStart = (double)(n / 100 * 100);
        ASSERT_EQ(probe.channels[0][n], (float)(blockStart / 48000.0 * 150.0 / 60.0)) << "frame " << n;
        ASSERT_EQ(probe.channels[1][n], 150.0f) << "frame " << n;
    }
}

TEST(RenderTool, ListShowsStringsParametersAndPrograms)
{
    TempFolder scratch;
    // Listing needs no input or output file. The lower-case name also shows that --set is matched
    // as in a render, and its value is applied before the list is printed.
    const ToolRun run = runRender({"--plugin", FIXTURE_STEREO, "--set", "gain=0.25", "--list"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    // Each text is searched for separately, so the order and spacing of the listing may change
    // without breaking the test. The two long strings show that nothing is cut at the nominal VST
    // lengths.
    for (const char* expected :
         {"effect:   Fixture Gain", "vendor:   Tyx70 tests",
          "Fixture Gain - a product string that runs well past the sixty-four bytes the interface names for it",
          "A parameter name far longer than the eight characters hosts promise", "Gain", "\"x\"", "0.500", "Probe",
          "programs: 2, current 0 \"Unity\"", "Quiet", "2 in, 2 out", "'Tfx2'"})
        EXPECT_NE(run.out.find(expected), std::string::npos) << "missing: " << expected << "\n" << run.out;
}

TEST(RenderTool, PlotIsAPngOfTheRequestedSize)
{
    TempFolder scratch;
    const std::string input = writeInput(scratch, patternSignal(44100.0, 1, 3000));
    // The case without arguments pins the default of 1200 by 480. The other two use a size unlike
    // the default, so an ignored option would be noticed.
    struct {
        std::vector<std::string> sizeArgs;
        uint32_t width, height;
    } cases[] = {{{"--plot-size", "640x200"}, 640, 200}, {{}, 1200, 480}, {{"--plot-size", "64x32"}, 64, 32}};
    for (const auto& c : cases) {
        // The same path serves the three cases, so a later run must replace the plot of the one
        // before. A stale file would show up as a wrong size.
        const std::string plot = scratch / "plot.png";
        std::vector<std::string> args = {"--plugin", FIXTURE_STEREO, "--quiet", "--plot", plot};
        args.insert(args.end(), c.sizeArgs.begin(), c.sizeArgs.end());
        args.insert(args.end(), {input, scratch / "out.wav"});
        const ToolRun run = runRender(args, scratch);
        ASSERT_EQ(run.status, 0) << run.err;
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(pngSize(plot, width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

struct ErrorCase {
    const char* label;
    // IN, OUT, TEXT, DIR and the program files BANK, PRESET, SHORT (a bank
    // cut short) and NAN (a bank holding NaN) stand for paths in the scratch folder
    std::vector<std::string> args;
    // A fragment that must occur in the error line; the rest of the wording is free to change.
    const char* message;
};

class ErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// The files an error case may name, written into scratch.
std::map<std::string, std::string> errorCaseFiles(const TempFolder& scratch)
{
    // Building this entry already writes the input file. The others merely name paths, and OUT is
    // deliberately not created, because the test checks that it doesn't exist afterwards.
    std::map<std::string, std::string> paths = {{"IN", writeInput(scratch, patternSignal(44100.0, 2, 1000))},
                                                {"OUT", scratch / "out.wav"},
                                                {"TEXT", scratch / "notes.txt"},
                                                {"DIR", scratch / "folder.tyb"},
                                                {"BANK", scratch / "bank.tyb"},
                                                {"PRESET", scratch / "preset.tyx"},
                                                {"SHORT", scratch / "short.tyb"},
                                                {"NAN", scratch / "nan.tyb"}};
    std::ofstream(paths["TEXT"]) << "not audio, not a plug-in\n";
    // The folder carries a bank's extension, so refusing it depends on what it is and not on its
    // name.
    std::filesystem::create_directory(paths["DIR"]);
    std::vector<ProgramRecord> programs = samplePrograms(17);
    const std::string bank = programFileBytes("07xT", ProgramFile::kBankKind, programs);
    writeFile(paths["BANK"], bank);
    // One byte less than a whole bank, the smallest possible cut: 1636 bytes where 1637 are
    // expected.
    writeFile(paths["SHORT"], bank.substr(0, bank.size() - 1));
    writeFile(paths["PRESET"], programFileBytes("07xT", ProgramFile::kPresetKind, {programs[0]}));
    // Changes the shared records, so it must stay below the lines that write the good bank and
    // preset. The NaN sits in the last value of the last program, while the cases choose program 0
    // or none: the whole bank has to be checked, not just the chosen program.
    programs[16].values[17] = std::nanf("");
    writeFile(paths["NAN"], programFileBytes("07xT", ProgramFile::kBankKind, programs));
    return paths;
}

// Runs the tool once per case and checks what a script relies on: a failing status, a single line
// that says why, and no output file left behind.
TEST_P(ErrorTest, ExitsNonZeroWithOneLineAndNoOutput)
{
    const ErrorCase& c = GetParam();
    TempFolder scratch;
    const auto files = errorCaseFiles(scratch);
    const std::string output = files.at("OUT");
    std::vector<std::string> args;
    // Replaces whole arguments only. "OUT.xyz" isn't a key and goes through as written, which is
    // how one case gets an unknown extension.
    for (const auto& arg : c.args)
        args.push_back(files.count(arg) ? files.at(arg) : arg);
    const ToolRun run = runRender(args, scratch);
    // A crash would also give a failed run, so it is told apart from an orderly refusal first.
    ASSERT_TRUE(run.exited) << "crashed";
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(countLines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(exists(output));
}

const std::string kStereo = FIXTURE_STEREO;
// Cases that take a program file or control changes use this fixture. A program sets 18 parameters
// and kStereo has 6, so kStereo appears with a preset just where that refusal is the point.
const std::string kWide = FIXTURE_WIDE;

// Limits are probed one step outside: controller and value 128, channels 0 and 17, program 17 of a
// bank numbered 0 to 16, warm-up 61. Some messages quote the test files: 'not ' is the first four
// bytes of the text file. The label becomes part of the test's name, so it must be unique and made
// of letters, digits or underscores. A new case that needs a file should use a key of
// errorCaseFiles.
INSTANTIATE_TEST_SUITE_P(
    RenderTool, ErrorTest,
    ::testing::Values(
        ErrorCase{"MissingInput", {"--plugin", kStereo, "/nonexistent/in.wav", "OUT"}, "cannot read input"},
        ErrorCase{"InputNotAudio", {"--plugin", kStereo, "TEXT", "OUT"}, "cannot read input"},
        ErrorCase{"UnwritableOutput", {"--plugin", kStereo, "IN", "/nonexistent/dir/out.wav"}, "cannot write output"},
        ErrorCase{"UnknownExtension", {"--plugin", kStereo, "IN", "OUT.xyz"}, "cannot tell the output format"},
        ErrorCase{"UnknownParameter", {"--plugin", kStereo, "--set", "Volume=0.5", "IN", "OUT"}, "unknown parameter"},
        ErrorCase{"AmbiguousParameter", {"--plugin", kStereo, "--set", "tone=0.5", "IN", "OUT"}, "ambiguous"},
        ErrorCase{"ValueAboveOne", {"--plugin", kStereo, "--set", "Gain=1.5", "IN", "OUT"}, "outside 0..1"},
        ErrorCase{"ValueBelowZero", {"--plugin", kStereo, "--set", "Gain=-0.1", "IN", "OUT"}, "outside 0..1"},
        ErrorCase{"ValueNotANumber", {"--plugin", kStereo, "--set", "Gain=loud", "IN", "OUT"}, "not a number"},
        ErrorCase{"ValueNaN", {"--plugin", kStereo, "--set", "Gain=nan", "IN", "OUT"}, "not a number"},
        ErrorCase{"SetWithoutValue", {"--plugin", kStereo, "--set", "Gain", "IN", "OUT"}, "NAME=VALUE"},
        ErrorCase{"BlockZero", {"--plugin", kStereo, "--block", "0", "IN", "OUT"}, "--block"},
        ErrorCase{"BlockNegative", {"--plugin", kStereo, "--block", "-3", "IN", "OUT"}, "--block"},
        ErrorCase{"BlockNotANumber", {"--plugin", kStereo, "--block", "12x", "IN", "OUT"}, "--block"},
        ErrorCase{"TempoZero", {"--plugin", kStereo, "--tempo", "0", "IN", "OUT"}, "--tempo"},
        ErrorCase{"TempoNegative", {"--plugin", kStereo, "--tempo", "-120", "IN", "OUT"}, "--tempo"},
        ErrorCase{"TailNegative", {"--plugin", kStereo, "--tail", "-1", "IN", "OUT"}, "--tail"},
        ErrorCase{"WarmUpTooLong", {"--plugin", kStereo, "--warmup", "61", "IN", "OUT"}, "--warmup"},
        ErrorCase{"PlotSizeBad", {"--plugin", kStereo, "--plot-size", "10x10", "IN", "OUT"}, "--plot-size"},
        ErrorCase{"PlotFolderMissing",
                  {"--plugin", kStereo, "--plot", "/nonexistent/p.png", "IN", "OUT"},
                  "cannot write plot"},
        ErrorCase{"UnknownOption", {"--plugin", kStereo, "--loud", "IN", "OUT"}, "unknown option"},
        ErrorCase{"MissingOutputArgument", {"--plugin", kStereo, "IN"}, "no output file"},
        ErrorCase{"OptionWithoutValue", {"IN", "OUT", "--block"}, "needs a value"},
        ErrorCase{"PluginMissing", {"--plugin", "/nonexistent/plug.so", "IN", "OUT"}, "no plug-in at"},
        ErrorCase{"PluginIsText", {"--plugin", "TEXT", "IN", "OUT"}, "cannot load"},
        ErrorCase{"PluginWithoutEntry", {"--plugin", BROKEN_NO_ENTRY, "IN", "OUT"}, "neither VSTPluginMain nor main"},
        ErrorCase{"EntryReturnsNull", {"--plugin", BROKEN_NULL_ENTRY, "IN", "OUT"}, "returned no effect"},
        ErrorCase{"WrongMagic", {"--plugin", BROKEN_BAD_MAGIC, "IN", "OUT"}, "'VstP' magic"},
        ErrorCase{"NoReplacing", {"--plugin", BROKEN_NO_REPLACING, "IN", "OUT"}, "does not offer processReplacing"},
        ErrorCase{"AbsurdChannels", {"--plugin", BROKEN_HUGE_IO, "IN", "OUT"}, "inputs"},
        ErrorCase{"ListOfNonPlugin", {"--plugin", BROKEN_BAD_MAGIC, "--list"}, "'VstP' magic"},
        ErrorCase{"BenchOfNonPlugin", {"--plugin", BROKEN_NO_ENTRY, "--bench"}, "neither VSTPluginMain nor main"},
        // Program files: refused before the plug-in is loaded.
        ErrorCase{"PresetMissing",
                  {"--plugin", kWide, "--preset", "/nonexistent/p.tyx", "IN", "OUT"},
                  "cannot read preset '/nonexistent/p.tyx': No such file or directory"},
        ErrorCase{"PresetIsAFolder", {"--plugin", kWide, "--preset", "DIR", "IN", "OUT"}, "cannot read preset"},
        ErrorCase{"PresetIsText",
                  {"--plugin", kWide, "--preset", "TEXT", "IN", "OUT"},
                  "is not a Tyx70 preset file: it starts with 'not ', not '07xT'"},
        ErrorCase{
            "BankGivenAsPreset", {"--plugin", kWide, "--preset", "BANK", "IN", "OUT"}, "is a bank file, not a preset"},
        ErrorCase{"PresetGivenAsBank",
                  {"--plugin", kWide, "--bank", "PRESET", "--program", "0", "IN", "OUT"},
                  "is a preset file, not a bank"},
        ErrorCase{"BankCutShort",
                  {"--plugin", kWide, "--bank", "SHORT", "--program", "0", "IN", "OUT"},
                  "cut short: 1636 bytes, but a bank file is 1637 bytes"},
        ErrorCase{"BankWithNaN",
                  {"--plugin", kWide, "--bank", "NAN", "--program", "0", "IN", "OUT"},
                  "program 16 \"Program 16\", parameter 17 holds NaN"},
        ErrorCase{"BankWithNaNListed", {"--plugin", kWide, "--bank", "NAN", "--list"}, "holds NaN"},
        ErrorCase{"ProgramOutOfRange",
                  {"--plugin", kWide, "--bank", "BANK", "--program", "17", "IN", "OUT"},
                  "program 17 is outside 0..16"},
        ErrorCase{"ProgramUnknown",
                  {"--plugin", kWide, "--bank", "BANK", "--program", "Nope", "IN", "OUT"},
                  "no program named 'Nope'"},
        ErrorCase{"ProgramEmpty",
                  {"--plugin", kWide, "--bank", "BANK", "--program=", "IN", "OUT"},
                  "--program needs an index or a name"},
        ErrorCase{"ProgramWithPreset",
                  {"--plugin", kWide, "--preset", "PRESET", "--program", "3", "IN", "OUT"},
                  "a --preset holds one program"},
        ErrorCase{"BankWithoutProgram", {"--plugin", kWide, "--bank", "BANK", "IN", "OUT"}, "--bank needs --program"},
        ErrorCase{
            "BenchBankWithoutProgram", {"--plugin", kWide, "--bank", "BANK", "--bench"}, "--bank needs --program"},
        ErrorCase{"PresetAndBank",
                  {"--plugin", kWide, "--preset", "PRESET", "--bank", "BANK", "--program", "0", "IN", "OUT"},
                  "choose one of --preset and --bank"},
        ErrorCase{"PluginWithTooFewParameters",
                  {"--plugin", kStereo, "--preset", "PRESET", "IN", "OUT"},
                  "has 6 parameters; a Tyx70 program sets 18"},
        // Control changes.
        ErrorCase{
            "CcTwoFields", {"--plugin", kWide, "--cc", "1:7", "IN", "OUT"}, "--cc needs SECONDS:CONTROLLER:VALUE"},
        ErrorCase{"CcFiveFields", {"--plugin", kWide, "--cc", "1:7:0:1:1", "IN", "OUT"}, "--cc needs SECONDS"},
        ErrorCase{"CcTimeNotANumber", {"--plugin", kWide, "--cc", "soon:7:0", "IN", "OUT"}, "the time needs seconds"},
        ErrorCase{"CcTimeNegative", {"--plugin", kWide, "--cc", "-0.5:7:0", "IN", "OUT"}, "the time needs seconds"},
        ErrorCase{"CcTimeInfinite", {"--plugin", kWide, "--cc", "inf:7:0", "IN", "OUT"}, "the time needs seconds"},
        ErrorCase{"CcTimeNaN", {"--plugin", kWide, "--cc", "nan:7:0", "IN", "OUT"}, "the time needs seconds"},
        ErrorCase{"CcTimeEmpty", {"--plugin", kWide, "--cc", ":7:0", "IN", "OUT"}, "the time needs seconds"},
        ErrorCase{"CcControllerTooHigh",
                  {"--plugin", kWide, "--cc", "1:128:0", "IN", "OUT"},
                  "--cc 1:128:0: the controller needs a whole number from 0 to 127, got '128'"},
        ErrorCase{"CcControllerNegative", {"--plugin", kWide, "--cc", "1:-1:0", "IN", "OUT"}, "the controller needs"},
        ErrorCase{"CcControllerEmpty", {"--plugin", kWide, "--cc", "1::0", "IN", "OUT"}, "the controller needs"},
        ErrorCase{"CcValueTooHigh",
                  {"--plugin", kWide, "--cc", "1:7:128", "IN", "OUT"},
                  "the value needs a whole number from 0 to 127, got '128'"},
        ErrorCase{"CcValueFraction", {"--plugin", kWide, "--cc", "1:7:1.5", "IN", "OUT"}, "the value needs"},
        ErrorCase{"CcChannelZero",
                  {"--plugin", kWide, "--cc", "1:7:0:0", "IN", "OUT"},
                  "the channel needs a whole number from 1 to 16, got '0'"},
        ErrorCase{"CcChannelTooHigh", {"--plugin", kWide, "--cc", "1:7:0:17", "IN", "OUT"}, "the channel needs"},
        ErrorCase{"CcChannelEmpty", {"--plugin", kWide, "--cc", "1:7:0:", "IN", "OUT"}, "the channel needs"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.label); });

TEST(RenderTool, ListWithABankShowsItsProgramsAndTheChosenValues)
{
    TempFolder scratch;
    const auto files = errorCaseFiles(scratch);
    // Without --program the bank is listed but not applied. That is why parameter 7 still shows
    // 0.000000 below, where the second run shows the chosen program's value.
    const ToolRun names = runRender({"--plugin", kWide, "--bank", files.at("BANK"), "--list"}, scratch);
    ASSERT_EQ(names.status, 0) << names.err;
    EXPECT_NE(names.out.find("bank '" + files.at("BANK") + "': 17 programs"), std::string::npos) << names.out;
    // Programs are numbered from 0, so 16 is the last of the 17. The newline shows that nothing
    // follows the name.
    EXPECT_NE(names.out.find("     16  Program 16\n"), std::string::npos) << names.out;
    EXPECT_NE(names.out.find("Extra 7          \"\"       0.000000"), std::string::npos) << names.out;

    // Program 2's value of parameter 7 is (2 * 18 + 7 + 1) / 1024 = 0.04296875.
    const ToolRun chosen =
        runRender({"--plugin", kWide, "--bank", files.at("BANK"), "--program", "2", "--list"}, scratch);
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    // The listing rounds to six decimals, which turns 0.04296875 into 0.042969.
    EXPECT_NE(chosen.out.find("Extra 7          \"\"       0.042969"), std::string::npos) << chosen.out;
}

TEST(RenderTool, ControlChangeWarnings)
{
    TempFolder scratch;
    // At 8000 Hz the 200 frames and the tail of 0.005 s, 40 frames, make 240 frames or 0.030 s.
    // The times in the cases are chosen around that end.
    const std::string input = writeInput(scratch, patternSignal(8000.0, 2, 200)), output = scratch / "out.wav";
    // The time 0.03125 s is frame 250, past the end, while the change at 0 in the same case is
    // still in range, so the count in the warning is 1. The last case has two late changes and
    // checks the plural wording.
    const struct {
        std::string plugin;
        std::vector<std::string> changes;
        const char* warning; // nullptr: no warning
    } cases[] = {
        {kStereo, {"--cc", "0:7:1"}, "warning: the plug-in does not say it receives MIDI"},
        {kWide, {"--cc", "0:7:1"}, nullptr},
        {kWide, {"--cc", "0.029875:7:1"}, nullptr}, // frame 239: the last of the render
        {kWide,
         {"--cc", "0.03125:7:1", "--cc", "0:7:1"},
         "warning: 1 control change falls at or after the end (0.030 s) and is not sent"},
        {kWide, {"--cc", "1:7:1", "--cc", "2:7:1"}, "warning: 2 control changes fall"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--plugin", c.plugin, "--quiet", "--tail", "0.005"};
        args.insert(args.end(), c.changes.begin(), c.changes.end());
        args.insert(args.end(), {input, output});
        const ToolRun run = runRender(args, scratch);
        ASSERT_EQ(run.status, 0) << run.err; // a warning, never a refusal: the changes are sent anyway
        // The tool runs with --quiet throughout, so a warning must get through that option, and a
        // run without one must leave the error stream completely empty.
        if (c.warning) {
            EXPECT_EQ(countLines(run.err), 1) << run.err;
            EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
        // Late changes don't lengthen the render, and a warning doesn't shorten it.
        EXPECT_EQ(readAudio(output).frames(), 240u);
    }
}

TEST(RenderTool, OlderEntryNameMainIsAccepted)
{
    TempFolder scratch;
    // This fixture offers its entry point under the name main alone. No --tail is given, which
    // makes the run check the default length too.
    const ToolRun run = runRender({"--plugin", FIXTURE_MAIN_ONLY, "--quiet",
                                   writeInput(scratch, patternSignal(44100.0, 2, 500)), scratch / "out.wav"},
                                  scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readAudio(scratch / "out.wav").frames(), 500u + 4u * 44100u); // the default tail of 4 s
}

TEST(RenderTool, DefaultPluginIsTyx70BesideTheExecutable)
{
    TempFolder scratch;
    // The tool looks for its default plug-in in its own folder, so it runs from a copy in a folder
    // whose contents the test controls. The real build folder might already hold a Tyx70.so.
    const std::string copy = scratch / "tyx70-render";
    std::filesystem::copy_file(TYX_RENDER_EXE, copy);
    // Sets the owner's right to execute explicitly instead of relying on the mode the copy
    // received.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    const std::string input = writeInput(scratch, patternSignal(44100.0, 2, 500));

    // Must run before the fixture is copied in: this is the case where the default plug-in is
    // absent. The message has to name the full path that was tried.
    const ToolRun missing = runProgram(copy, {input, scratch / "out.wav"}, scratch);
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.err.find("no plug-in at '" + (scratch / "Tyx70.so") + "'"), std::string::npos) << missing.err;

    // The stereo fixture takes the default's name, so finding "Fixture Gain" in the list proves
    // that the file beside the executable was loaded.
    std::filesystem::copy_file(FIXTURE_STEREO, scratch / "Tyx70.so");
    const ToolRun found = runProgram(copy, {"--list"}, scratch);
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_NE(found.out.find("Fixture Gain"), std::string::npos);
}

TEST(RenderTool, NonFiniteOutputIsWrittenAsZeroAndReportedAsFailure)
{
    TempFolder scratch;
    const std::string output = scratch / "out.wav";
    // With Poison at 1 the plug-in puts bad samples into its output. The 1000 frames make 10
    // blocks of 100, and the expected count of 10 comes to one per block.
    const ToolRun run = runRender({"--plugin", FIXTURE_STEREO, "--set", "Poison=1", "--block", "100", "--tail", "0",
                                   writeInput(scratch, patternSignal(44100.0, 2, 1000)), output},
                                  scratch);
    ASSERT_TRUE(run.exited);
    // The status reports failure although the file is complete, unlike the refusals in ErrorTest,
    // which leave no output. A script that checks the status alone still notices.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("10 non-finite samples"), std::string::npos) << run.err;
    const AudioBuffer rendered = readAudio(output);
    ASSERT_EQ(rendered.frames(), 1000u);
    for (const auto& channel : rendered.channels)
        for (float sample : channel)
            ASSERT_TRUE(std::isfinite(sample));
    // Frame 100 opens the second block. It lies past the delay, where the input signal would
    // normally be heard, so the zero stands for a replaced sample.
    EXPECT_EQ(rendered.channels[0][100], 0.0f);
}

TEST(RenderTool, BenchReportsTimePerFrame)
{
    TempFolder scratch;
    const std::string input = writeInput(scratch, patternSignal(22050.0, 1, 3000));
    // Half a second at 44100 Hz and one second at 22050 Hz both come to 22050 frames. The second
    // case therefore shows that the rate is taken from the input file. The first shows that
    // --quiet doesn't suppress the result.
    struct {
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {{"--bench", "--bench-seconds", "0.5", "--quiet"}, "22050 frames (0.50 s at 44100 Hz, 2 in/2 out): "},
        {{"--bench", "--bench-seconds", "1", "--block", "64", input}, "block 64, 22050 frames (1.00 s at 22050 Hz"},
        {{"--bench", "--bench-seconds", "0"}, "0 frames (0.00 s at 44100 Hz, 2 in/2 out): nothing timed"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--plugin", FIXTURE_STEREO};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = runRender(args, scratch);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
        // Index 2 is the number of seconds, so a new case must keep "--bench", "--bench-seconds"
        // and the value as its first three arguments. With 0 seconds no frame is rendered, and
        // there is no time per frame to print.
        if (c.args[2] != "0") {
            EXPECT_NE(run.out.find(" ns/frame, "), std::string::npos) << run.out;
        }
    }
}

TEST(RenderTool, DemoInputAndHelp)
{
    TempFolder scratch;
    // Needs neither a plug-in nor an input. The length, rate and channel count checked below are
    // those that DemoSignal::make gives.
    const ToolRun demo = runRender({"--demo-input", scratch / "demo.wav"}, scratch);
    ASSERT_EQ(demo.status, 0) << demo.err;
    const AudioBuffer signal = readAudio(scratch / "demo.wav");
    EXPECT_EQ(signal.sampleRate, 44100.0);
    EXPECT_EQ(signal.channelCount(), 2u);
    EXPECT_EQ(signal.frames(), 8u * 44100u);

    const ToolRun help = runRender({"--help"}, scratch);
    // Asking for help counts as success, and the text goes to standard output, where it can be
    // piped.
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: tyx70-render"), std::string::npos);
}

} // namespace
