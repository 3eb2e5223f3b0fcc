/*
 * Builds test fixtures and runs a program as a child process, handing back what it printed and how
 * it ended. The record writer and the sample records fit together: one supplies values that floats
 * hold exactly, the other turns them into file bytes. Child output travels through two files in
 * the scratch folder, which each run truncates, so runs sharing a folder must follow one another.
 */
#include "TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

std::string programFileBytes(const std::string& identifier, unsigned char kind,
                             const std::vector<ProgramRecord>& programs)
{
    std::string bytes = identifier.substr(0, 4);
    bytes += (char)kind;
    for (const ProgramRecord& program : programs) {
        // Cutting and then padding fixes the record at 24 + 18 * 4 = 96 bytes, whatever the name's
        // length.
        std::string name = program.name.substr(0, ProgramFile::kNameBytes);
        name.resize(ProgramFile::kNameBytes, '\0');
        bytes += name;
        for (float value : program.values) {
            // Shifting the bit pattern puts the low byte first on any host: 1.0f, 0x3f800000,
            // becomes 00 00 80 3f.
            const uint32_t bits = std::bit_cast<uint32_t>(value);
            for (int shift = 0; shift < 32; shift += 8)
                bytes += (char)((bits >> shift) & 0xff);
        }
    }
    return bytes;
}

std::vector<ProgramRecord> samplePrograms(int count)
{
    std::vector<ProgramRecord> programs((size_t)count);
    for (int i = 0; i < count; ++i) {
        programs[(size_t)i].name = "Program " + std::to_string(i);
        // Program 1 starts at 19/1024. With 17 programs the largest value is 306/1024, about
        // 0.299; an 18th would pass 0.3.
        for (int p = 0; p < ProgramRecord::kValueCount; ++p)
            programs[(size_t)i].values[(size_t)p] = (float)(i * ProgramRecord::kValueCount + p + 1) / 1024.0f;
    }
    return programs;
}

int countLines(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    // An unterminated last line counts too: "a\nb" and "a\nb\n" both give 2, empty text 0.
    return lines + (!text.empty() && text.back() != '\n');
}

ToolRun runProgram(const std::string& program, const std::vector<std::string>& args, const TempFolder& scratch)
{
    const std::string outPath = scratch / ".stdout", errPath = scratch / ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    ToolRun run;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn leaves the defaults, so it reads like a crash: exited false, status -1.
    if (spawned != 0) return run;
    int status = 0;
    struct rusage usage {};
    // wait4 reports this child's own usage, unaffected by earlier children.
    wait4(pid, &status, 0, &usage);
    run.peakResidentKb = usage.ru_maxrss;
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

ToolRun runRender(const std::vector<std::string>& args, const TempFolder& scratch)
{
    return runProgram(TYX_RENDER_EXE, args, scratch);
}

AudioBuffer patternSignal(double sampleRate, size_t channels, size_t frames)
{
    AudioBuffer signal(sampleRate, channels, frames);
    for (size_t c = 0; c < channels; ++c)
        for (size_t n = 0; n < frames; ++n) {
            const long step = (long)(37 + 16 * c), period = (long)(101 - 12 * c);
            // Channel 0, frame 1: 37 % 101 - 50 = -13, giving -0.203125.
            signal.channels[c][n] = (float)(((long)n * step) % period - period / 2) / 64.0f;
        }
    return signal;
}
