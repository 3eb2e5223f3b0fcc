/*
 * Finds a program in the PATH folders and runs it to its end, handing back its exit status and
 * what it printed. The search gives a full path, which run uses as it stands without searching
 * again. run prepares the arguments, a pipe and the spawn settings, starts the child, reads its
 * output to end of file and then waits for it. The calling thread is blocked all that time.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tyx::os {

namespace {

bool isExecutableFile(const std::string& path)
{
    // X_OK also holds for a folder that may be entered, so the file type is checked too.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string searchPath()
{
    if (const char* path = std::getenv("PATH")) return path;
    // The first confstr call only asks for the size, which counts the ending NUL; the resize below
    // cuts that NUL off again.
    const size_t length = ::confstr(_CS_PATH, nullptr, 0);
    std::string fallback(length, '\0');
    if (length > 0) ::confstr(_CS_PATH, fallback.data(), length);
    fallback.resize(fallback.find('\0'));
    return fallback;
}

// Reads all of fd; keeps the first kMaxOutputBytes and drains the rest, so
// the child never blocks on a full pipe.
std::string readAll(int fd)
{
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // With 65000 bytes kept, a read of 4096 adds 536; after that room is 0 and reads only
        // drain the pipe.
        const size_t room = ChildProcess::kMaxOutputBytes - output.size();
        output.append(buffer, std::min(size_t(got), room));
    }
    return output;
}

int waitFor(pid_t child)
{
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // ECHILD: the host ignores SIGCHLD, so the child was reaped already and
    // its status is gone; that reads as "not chosen".
    if (waited != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The child starts with default signal handling and no blocked signals,
// whatever the host has set up for itself.
void resetSignals(posix_spawnattr_t& attributes)
{
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags posix_spawn ignores both signal sets.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

} // namespace

std::optional<std::string> ChildProcess::findOnPath(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    const std::string path = searchPath();
    size_t start = 0;
    // For "/usr/bin:/bin" (13 characters) end is 8, then 13; start becomes 14 and the loop stops.
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string folder = path.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
            if (isExecutableFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<ChildProcess::Result> ChildProcess::run(const std::string& program,
                                                      const std::vector<std::string>& arguments)
{
    std::vector<std::string> words;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    words.push_back(program.substr(program.rfind('/') + 1));
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change until the spawn is done.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // Close-on-exec keeps the write end out of other programs the host starts meanwhile; a stray
    // copy there would hold back end of file.
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    resetSignals(attributes);

    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]); // the child holds its own copy; EOF comes when it exits
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return std::nullopt;
    }
    Result result;
    // Reading comes before waiting: a child blocked on a full pipe would never exit.
    result.output = readAll(pipeEnds[0]);
    ::close(pipeEnds[0]);
    result.exitStatus = waitFor(child);
    return result;
}

} // namespace tyx::os
