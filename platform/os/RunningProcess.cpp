#include "RunningProcess.h"

#include "SpawnedChild.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tyx::os {

std::unique_ptr<RunningProcess> RunningProcess::start(const std::string& program,
                                                      const std::vector<std::string>& arguments)
{
    SpawnedChild spawned;
    if (!spawned.start(program, arguments, true)) return nullptr;
    ::fcntl(spawned.output, F_SETFL, ::fcntl(spawned.output, F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<RunningProcess>(new RunningProcess(spawned.pid, spawned.output));
}

RunningProcess::~RunningProcess()
{
    if (output >= 0) ::close(output);
    if (ended) return;
    ::kill(-child, SIGKILL); // its group: a script's helpers go too
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Keeps the first kMaxOutputBytes and drains the rest, so the program never
// blocks on a full pipe.
void RunningProcess::readAvailable()
{
    char buffer[4096];
    while (output >= 0) {
        const ssize_t got = ::read(output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return; // nothing more for now
        if (got == 0) {
            ::close(output);
            output = -1;
            return;
        }
        const size_t room = ChildProcess::kMaxOutputBytes - outcome.output.size();
        outcome.output.append(buffer, std::min(size_t(got), room));
    }
}

bool RunningProcess::poll()
{
    if (ended) return true;
    readAvailable();
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, WNOHANG);
    } while (waited < 0 && errno == EINTR);
    if (waited == 0) return false; // still running
    ended = true;
    readAvailable(); // what it wrote just before it ended
    // ECHILD: the host ignores SIGCHLD and the status is gone: not chosen.
    outcome.exitStatus = waited == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

} // namespace tyx::os
