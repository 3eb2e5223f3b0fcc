// A JACK server of the test's own on the dummy backend (no sound card):
// a unique name, started by the fixture, killed at its end. Synchronous
// mode and a long client timeout, so that a slow machine makes cycles late
// but never runs a graph without one of its clients.
#pragma once

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace tyx::test {

class JackTestServer {
public:
    JackTestServer()
    {
        static int serial = 0;
        name = "tyx-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execlp("jackd", "jackd", "--no-realtime", "-S", "-t", "10000", "-n", name.c_str(), "-d", "dummy", "-r",
                     "48000", "-p", "256", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Ready once a client can open; libjack's lines about the tries are not wanted.
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
        for (int attempt = 0; pid > 0 && attempt < 200 && !ready; ++attempt) {
            jack_status_t status;
            if (jack_client_t* probe = jack_client_open(
                    "probe", jack_options_t(JackNoStartServer | JackServerName), &status, name.c_str())) {
                jack_client_close(probe);
                ready = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }
    ~JackTestServer()
    {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        int status = 0;
        for (int waited = 0; waited < 500; ++waited) {
            if (::waitpid(pid, &status, WNOHANG) == pid) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    bool ready = false;
    std::string name;

private:
    pid_t pid = -1;
};

} // namespace tyx::test
