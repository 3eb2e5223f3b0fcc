// tyx70 run as a user runs it: its own process, its environment (the JACK
// server, the settings folder, the display) set for it, its standard error
// kept in a file; ended with a signal or by itself, never waited on forever.
#pragma once

#include "BoundedChild.h"
#include "FileContents.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace tyx::test {

class ProgramRun {
public:
    // Environment changes as name=value ("name=" unsets); `errorFile` gets stderr and stdout.
    ProgramRun(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
               std::string errorFile)
        : output(std::move(errorFile))
    {
        // Everything made before the fork: the test's JACK threads may hold
        // the allocator's lock in the child.
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const auto& change : env)
                replaced |= entry.compare(0, change.first.size() + 1, change.first + "=") == 0;
            if (!replaced) environment.push_back(entry);
        }
        for (const auto& [name, value] : env)
            if (!value.empty()) environment.push_back(name + "=" + value);
        std::vector<char*> envp, argv;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        argv.push_back(const_cast<char*>(TYX_JACK_PROGRAM));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execve(TYX_JACK_PROGRAM, argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~ProgramRun()
    {
        if (pid > 0 && !ended) {
            ::kill(pid, SIGKILL);
            exitStatusWithin(pid, 5);
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Sends the signal and waits for the exit status (kHung: it did not end).
    int stop(int signal = SIGTERM)
    {
        ::kill(pid, signal);
        return wait();
    }
    int wait(int seconds = kBoundSeconds)
    {
        ended = true;
        return exitStatusWithin(pid, seconds);
    }
    std::string messages() const { return readFile(output); }
    pid_t id() const { return pid; }

private:
    std::string output;
    pid_t pid = -1;
    bool ended = false;
};

} // namespace tyx::test
