// A JACK server of the test's own on the dummy backend (no sound card):
// a unique name, started by the fixture, killed at its end. Synchronous
// mode and a long client timeout, so that a slow machine makes cycles late
// but never runs a graph without one of its clients.
//
// Every JACK 2 server of a user shares one metadata database
// (/dev/shm/jack_db-UID), which servers starting and stopping at once can
// find half-written: the suites that start servers hold the ctest resource
// lock "jackd", and a server that did not come up is started once more.
// A server that ends with a client still attached (a test that failed
// midway, one that kills its server) leaves its entry in JACK's table of
// servers, eight at most per user, which only a server of the same name
// takes back: so the fixture ends every server by starting one of its name
// once more, with no client, and ending that one cleanly. The semaphores
// the server's clients leave in /dev/shm are removed with it.
#pragma once

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace tyx::test {

class JackTestServer {
public:
    JackTestServer()
    {
        static int serial = 0;
        name = "tyx-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        // libjack's lines about the tries are not wanted.
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
        for (int attempt = 0; attempt < 2 && !ready; ++attempt) {
            if (attempt > 0) end();
            launch();
        }
    }
    ~JackTestServer()
    {
        end();
        launch(); // takes the table's entry back, if the server left it
        end();
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ignored))
            if (entry.path().filename().string().find("_" + name + "_") != std::string::npos)
                std::filesystem::remove(entry.path(), ignored);
    }
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    bool ready = false;
    std::string name;

private:
    void launch()
    {
        ready = false;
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
        // Ready once a client can open.
        for (int attempt = 0; pid > 0 && attempt < 100 && !ready; ++attempt) {
            jack_status_t status;
            if (jack_client_t* probe = jack_client_open("probe", jack_options_t(JackNoStartServer | JackServerName),
                                                        &status, name.c_str())) {
                jack_client_close(probe);
                ready = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }
    void end()
    {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        int status = 0;
        for (int waited = 0; waited < 500; ++waited) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        pid = -1;
    }

    pid_t pid = -1;
};

} // namespace tyx::test
