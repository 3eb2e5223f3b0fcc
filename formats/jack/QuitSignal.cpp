/*
 * Turns SIGINT and SIGTERM into a flag and a byte in a non-blocking pipe, so that a loop waiting
 * in poll wakes up. The pipe is ready before the handlers are installed, and they are removed
 * before it is closed. Flag and descriptor are file-wide because a handler receives no object.
 */
#include "QuitSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace tyx::jack {

namespace {

volatile sig_atomic_t signalled = 0;
int handlerFd = -1;

void onSignal(int)
{
    signalled = 1;
    const char byte = 's';
    if (handlerFd >= 0 && ::write(handlerFd, &byte, 1) < 0) {
    } // a full pipe wakes the loop already
}

} // namespace

QuitSignal::QuitSignal()
{
    if (::pipe(fds) != 0) fds[0] = fds[1] = -1;
    for (int fd : fds)
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC); // not into the panel's dialogs
        }
    handlerFd = fds[1];
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

QuitSignal::~QuitSignal()
{
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    handlerFd = -1;
    for (int fd : fds)
        if (fd >= 0) ::close(fd);
}

bool QuitSignal::takeSignal()
{
    char buffer[64];
    while (fds[0] >= 0 && ::read(fds[0], buffer, sizeof buffer) > 0) {
    }
    // The flag decides, not the bytes: a wake-up written by others returns false.
    const bool was = signalled != 0;
    signalled = 0;
    return was;
}

} // namespace tyx::jack
