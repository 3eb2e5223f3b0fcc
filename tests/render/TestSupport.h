// Helpers for the tyx70-render tests: a scratch folder, running the real
// executable, and small deterministic signals.
#pragma once

#include "AudioBuffer.h"

#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system's temporary directory, removed afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string path(const std::string& name) const { return (root_ / name).string(); }

private:
    std::filesystem::path root_;
};

struct ToolRun {
    bool exited = false; // false: killed by a signal (a crash)
    int status = -1;     // exit status when exited
    std::string out;
    std::string err;
};

// Runs program with args (no shell), standard input from /dev/null.
ToolRun runProgram(const std::string& program, const std::vector<std::string>& args, const ScratchDir& scratch);
// Runs the tyx70-render under test.
ToolRun runRender(const std::vector<std::string>& args, const ScratchDir& scratch);

// Exactly representable test signals: channel c of frame n is a small
// integer pattern divided by 64, different per channel.
AudioBuffer patternSignal(double sampleRate, size_t channels, size_t frames);

std::string readFile(const std::string& path);
int countLines(const std::string& text);
