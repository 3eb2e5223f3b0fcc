// A helper program (a dialog) running beside the caller: started like
// ChildProcess::run (found on PATH by the caller, argv only, no shell,
// standard input /dev/null, standard output through a pipe) but not waited
// for. poll() never blocks: it reads what the program has written and
// tells whether it has ended. Destroying a process that still runs kills
// it (and its process group) and waits for it, so no zombie is left.
#pragma once

#include "ChildProcess.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tyx::os {

class RunningProcess {
public:
    // Nothing when the program could not be started.
    static std::unique_ptr<RunningProcess> start(const std::string& program, const std::vector<std::string>& arguments);
    ~RunningProcess();
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    // True once the program has ended; its result is then in `result`.
    bool poll();
    const ChildProcess::Result& result() const { return outcome; }

private:
    RunningProcess(pid_t child, int output) : child(child), output(output) {}
    void readAvailable();

    pid_t child;
    int output; // the read end of its standard output; -1 once at end of file
    bool ended = false;
    ChildProcess::Result outcome;
};

} // namespace tyx::os
