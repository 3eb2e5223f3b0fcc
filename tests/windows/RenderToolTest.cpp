// tyx70-render.exe as a Windows user runs it: started as a process of its
// own, it loads Tyx70.dll beside it through LoadLibraryA and VSTPluginMain
// and renders WAV files.
#include "AudioFile.h"
#include "Win32Api.h"

#include "FileContents.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Resolves the path against the current directory. GetFullPathNameA returns 0 on failure and the
// size it needs, not the length written, when the buffer is too small; both cases fall back to the
// path as given.
std::string windowsPath(const char* path)
{
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full) : std::string(path);
}

struct ToolRun {
    // Stays 9999 when the log cannot be created or the process cannot be started, so a run that
    // never happened matches neither the 0 nor the 1 that the tests expect.
    DWORD exitCode = 9999;
    std::string output; // standard output and error together
};

struct RenderToolTest : ::testing::Test {
    // Must be declared before `folder`, which is initialised from it: members are initialised in
    // declaration order.
    tyx::test::TempFolder scratch{"tyx-render"};
    fs::path folder = scratch.path();
    const std::string tool = windowsPath(TYX_RENDER_EXE);
    std::string path(const char* name) const { return (folder / name).string(); }

    // Runs the tool to its end with a file in `folder` as its console, then reads that file back.
    // Every run recreates log.txt, so `output` holds the text of this run alone.
    ToolRun run(const std::string& arguments) const
    {
        ToolRun result;
        const std::string log = path("log.txt");
        // The TRUE marks the log handle as inheritable. Together with the inherit argument of
        // CreateProcessA it lets the child write to the file; either one alone is not enough.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE out = CreateFileA(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE) return result;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        // STARTF_USESTDHANDLES applies to all three handles, so standard input has to be filled in
        // too.
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out;
        startup.hStdError = out;
        PROCESS_INFORMATION process{};
        // The program's own name comes first on the command line, as its argv[0], quoted in case
        // the path has spaces. The string is not const because CreateProcessA takes a writable
        // buffer.
        std::string command = "\"" + tool + "\" " + arguments;
        const bool started = CreateProcessA(tool.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                            &startup, &process);
        // The child has its own inherited handle by now. Closing ours before the check covers the
        // failed start as well.
        CloseHandle(out);
        if (!started) return result;
        WaitForSingleObject(process.hProcess, INFINITE);
        // Only meaningful after the wait: a process still running would report STILL_ACTIVE here.
        GetExitCodeProcess(process.hProcess, &result.exitCode);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        result.output = tyx::test::readFile(log);
        return result;
    }

    // Root mean square over the half-open range [from, to), 0 when it is empty. The samples 3 and
    // 4 give sqrt(25 / 2), about 3.54. `to` must not exceed the number of samples.
    static double rms(const std::vector<float>& samples, size_t from, size_t to)
    {
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += double(samples[i]) * samples[i];
        return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
    }
};

} // namespace

TEST_F(RenderToolTest, RendersTheDemoThroughTyx70DllWithEchoesInTheTail)
{
    const std::string in = path("in.wav"), out = path("out.wav");
    // The tool makes its own test input; every later step reads this file, hence the ASSERT.
    ToolRun demo = run("--demo-input \"" + in + "\"");
    ASSERT_EQ(0u, demo.exitCode) << demo.output;

    // The default plug-in is Tyx70.dll beside the program. Dry signal off, so
    // what comes out is the delay line's.
    ToolRun render = run("\"" + in + "\" \"" + out + "\" -q --set Mix=1 --set Fbck=0.5 --tail 2");
    ASSERT_EQ(0u, render.exitCode) << render.output;

    AudioBuffer input, output;
    std::string error;
    ASSERT_TRUE(AudioFile::read(in, input, error)) << error;
    ASSERT_TRUE(AudioFile::read(out, output, error)) << error;
    EXPECT_EQ(44100.0, output.sampleRate);
    ASSERT_EQ(2u, output.channelCount());
    EXPECT_EQ(input.frames() + 2 * 44100, output.frames()) << "the input and 2 s of tail";
    for (const auto& channel : output.channels)
        for (float sample : channel)
            ASSERT_TRUE(std::isfinite(sample));
    // Output frame `end` is the first one after the input, so the range measured next is the first
    // of the two tail seconds, where sound can come only from the delay line.
    const size_t end = input.frames();
    EXPECT_GT(rms(output.channels[0], end, end + 44100), 1e-3) << "echoes ring on after the input ends";
    // Compares equally long stretches: an output that merely copied the input would match here.
    EXPECT_NE(input.channels[0], std::vector<float>(output.channels[0].begin(), output.channels[0].begin() + end));

    // Names the plug-in explicitly and leaves out --tail, so the default applies: 4 * 44100 =
    // 176400 frames beyond the input.
    ToolRun pcm = run("\"" + in + "\" \"" + path("out16.wav") + "\" -q --format pcm16 --plugin \"" +
                      windowsPath(TYX70_DLL) + "\"");
    ASSERT_EQ(0u, pcm.exitCode) << pcm.output;
    AudioBuffer pcmOutput;
    ASSERT_TRUE(AudioFile::read(path("out16.wav"), pcmOutput, error)) << error;
    EXPECT_EQ(input.frames() + 4 * 44100, pcmOutput.frames()) << "the default tail is 4 s";
}

TEST_F(RenderToolTest, SaysWhatThisBuildCannotDo)
{
    ToolRun help = run("--help");
    EXPECT_EQ(0u, help.exitCode);
    EXPECT_NE(std::string::npos, help.output.find("WAV only")) << help.output;
    EXPECT_NE(std::string::npos, help.output.find("Tyx70.dll")) << help.output;

    const std::string in = path("in.wav");
    ASSERT_EQ(0u, run("--demo-input \"" + in + "\"").exitCode);
    // The input is valid, so the output's extension is what the tool has to object to.
    ToolRun flac = run("\"" + in + "\" \"" + path("out.flac") + "\" -q");
    EXPECT_EQ(1u, flac.exitCode) << flac.output;
    EXPECT_NE(std::string::npos, flac.output.find("only .wav")) << flac.output;

    ToolRun missing = run("\"" + in + "\" \"" + path("out.wav") + "\" -q --plugin \"" + path("none.dll") + "\"");
    // Exit code 1 comes from the tool itself, since run() leaves 9999 when nothing started.
    EXPECT_EQ(1u, missing.exitCode) << missing.output;
    EXPECT_NE(std::string::npos, missing.output.find("no plug-in at")) << missing.output;

    // A DLL that is no plug-in: one of Windows' own.
    ToolRun notPlugin =
        run("\"" + in + "\" \"" + path("out.wav") + "\" -q --plugin C:\\windows\\system32\\version.dll");
    EXPECT_EQ(1u, notPlugin.exitCode) << notPlugin.output;
    EXPECT_NE(std::string::npos, notPlugin.output.find("exports neither VSTPluginMain nor main")) << notPlugin.output;
}
