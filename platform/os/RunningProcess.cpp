#include "RunningProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tyx::os {

std::unique_ptr<RunningProcess> RunningProcess::start(const std::string& program,
                                                      const std::vector<std::string>& arguments)
{
    std::vector<std::string> words;
    words.push_back(program.substr(program.rfind('/') + 1));
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // Default signal handling, nothing blocked, whatever the host has set
    // up; a process group of its own, so that ending it ends its helpers.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]); // the child holds its own copy; end of file comes when it exits
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return nullptr;
    }
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<RunningProcess>(new RunningProcess(child, pipeEnds[0]));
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
