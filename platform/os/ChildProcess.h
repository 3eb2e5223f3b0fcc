// Runs a helper program (a dialog) without a shell: the program is found on
// PATH and started with an argument vector, so no title or file name can
// change what runs. Its standard input is /dev/null, its standard output is
// read through a pipe, and it is always waited for (no zombie is left).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tyx::os {

class ChildProcess {
public:
    struct Result {
        int exitStatus = -1; // the program's exit status; -1 when killed by a signal or not known
        std::string output;  // its standard output, at most kMaxOutputBytes
    };
    static constexpr size_t kMaxOutputBytes = 65536;

    // The full path of an executable regular file called name in a PATH
    // folder (the system's default path when PATH is unset). Empty components
    // (the current directory) are skipped.
    static std::optional<std::string> findOnPath(const std::string& name);

    // Runs program (a full path) with arguments (argv[0] is the program's
    // name, added here) and waits for it. Nothing when it could not be started.
    static std::optional<Result> run(const std::string& program, const std::vector<std::string>& arguments);
};

} // namespace tyx::os
