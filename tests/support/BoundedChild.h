// Code that must never wait forever, run where a wait cannot hang the suite:
// in a child process of its own, killed when it has not ended in time. The
// bound is no measure of speed, only of "it ended": it is many times what
// the code needs on a loaded machine.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tyx::test {

constexpr int kHung = -1; // the child had not ended within the bound
constexpr int kBoundSeconds = 30;

// The child's exit status; kHung (and the child killed, with its process
// group if it leads one) when it has not ended within seconds; -2 when it
// ended without exiting (a signal).
inline int exitStatusWithin(pid_t child, int seconds = kBoundSeconds)
{
    if (child <= 0) return -2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        if (ended < 0) return -2;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (::getpgid(child) == child) ::kill(-child, SIGKILL); // what it started waits too
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return kHung;
}

// Runs body in a forked child and returns what it returned (0..255), or kHung.
// The child shares nothing with the test afterwards: it answers by its exit
// status alone. It leads a process group of its own, so programs it starts
// are ended with it.
inline int runInChild(const std::function<int()>& body, int seconds = kBoundSeconds)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::_exit(body());
    }
    if (child > 0) ::setpgid(child, child); // either side may come first
    return exitStatusWithin(child, seconds);
}

} // namespace tyx::test
