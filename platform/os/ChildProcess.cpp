#include "ChildProcess.h"

#include "SpawnedChild.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    SpawnedChild spawned;
    if (!spawned.start(program, arguments, false)) return std::nullopt;
    Result result;
    result.output = readAll(spawned.output);
    ::close(spawned.output);
    result.exitStatus = waitFor(spawned.pid);
    return result;
}

} // namespace tyx::os
