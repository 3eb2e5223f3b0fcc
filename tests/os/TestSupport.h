// Helpers for the platform tests: fake helper programs (zenity, kdialog)
// that record their arguments, and capture of standard error.
#pragma once

#include "FileContents.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tyx::os::test {

using tyx::test::readFile;
using tyx::test::ScopedEnvironment;
using tyx::test::TempFolder;
using tyx::test::writeFile;

inline std::string shellQuoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// A stand-in for zenity or kdialog: an executable script in folder that
// answers "--help-all" with helpText, and otherwise appends each argument,
// NUL-terminated, to the log file, records what its standard input is,
// prints answer and exits with exitStatus.
struct FakeProgram {
    std::string log;
    std::string stdinLog;

    FakeProgram(const std::string& folder, const std::string& name, const std::string& answer, int exitStatus,
                const std::string& helpText = "", const std::string& interpreter = "/bin/sh")
        : log(folder + "/" + name + ".args"), stdinLog(folder + "/" + name + ".stdin")
    {
        const std::string script = folder + "/" + name;
        writeFile(script, "#!" + interpreter +
                              "\n"
                              "if [ \"$1\" = --help-all ]; then printf '%s\\n' " +
                              shellQuoted(helpText) +
                              "; exit 0; fi\n"
                              "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> " +
                              shellQuoted(log) +
                              "\n"
                              "/usr/bin/readlink /proc/$$/fd/0 > " +
                              shellQuoted(stdinLog) +
                              "\n"
                              "printf '%s\\n' " +
                              shellQuoted(answer) +
                              "\n"
                              "exit " +
                              std::to_string(exitStatus) + "\n");
        ::chmod(script.c_str(), 0755);
    }

    // The arguments of every call so far, in order (without the program name).
    std::vector<std::string> arguments() const
    {
        std::vector<std::string> out;
        const std::string bytes = readFile(log);
        size_t start = 0;
        for (size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
            out.push_back(bytes.substr(start, end - start));
        return out;
    }
    bool wasRun() const { return std::filesystem::exists(log); }
};

// Collects what is written to standard error (fd 2) while it lives.
class StderrCapture {
public:
    explicit StderrCapture(const std::string& file) : file(file)
    {
        std::fflush(stderr);
        saved = ::dup(2);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }
    std::string text()
    {
        restore();
        return readFile(file);
    }

private:
    void restore()
    {
        if (saved < 0) return;
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        saved = -1;
    }
    std::string file;
    int saved = -1;
};

} // namespace tyx::os::test
