// Helpers for the tyx70-render tests: running the real
// executable, and small deterministic signals.
#pragma once

#include "AudioBuffer.h"
#include "FileContents.h"
#include "ProgramFile.h"
#include "TempFolder.h"

#include <filesystem>
#include <string>
#include <vector>

using tyx::test::readFile;
using tyx::test::TempFolder;
using tyx::test::writeFile;

struct ToolRun {
    bool exited = false; // false: killed by a signal (a crash)
    int status = -1;     // exit status when exited
    std::string out;
    std::string err;
    long peakResidentKb = 0; // the most memory it held at once
};

// Runs program with args (no shell), standard input from /dev/null.
ToolRun runProgram(const std::string& program, const std::vector<std::string>& args, const TempFolder& scratch);
// Runs the tyx70-render under test.
ToolRun runRender(const std::vector<std::string>& args, const TempFolder& scratch);

// Exactly representable test signals: channel c of frame n is a small
// integer pattern divided by 64, different per channel.
AudioBuffer patternSignal(double sampleRate, size_t channels, size_t frames);

// The bytes of a Tyx70 program file: identifier (4 bytes), kind, then one
// record per program: the name's first 24 bytes NUL-padded (a name may carry
// a NUL and bytes after it), then its 18 values, little-endian.
std::string programFileBytes(const std::string& identifier, unsigned char kind,
                             const std::vector<ProgramRecord>& programs);
// count programs named "Program <i>" with values distinct per program and
// parameter, all exactly representable and below 0.3 (the fixture's
// switches stay off).
std::vector<ProgramRecord> samplePrograms(int count);
int countLines(const std::string& text);
