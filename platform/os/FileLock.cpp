#include "FileLock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace tyx::os {

namespace {

enum class Wait {
    Locked,
    RanOut,
    Failed
};

// Tries the lock without waiting, again and again: flock() itself has no
// timeout. Short pauses first (a hold lasts milliseconds), then at most
// 10 ms, so that a waiter takes the lock soon after it is given back.
Wait lockWithin(int fd, int waitMilliseconds)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMilliseconds);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Wait::Locked;
        if (errno != EWOULDBLOCK && errno != EINTR) return Wait::Failed;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return Wait::RanOut;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(10));
    }
}

} // namespace

FileLock::FileLock(const std::string& lockPath, int waitMilliseconds)
{
    fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const Wait wait = lockWithin(fd, waitMilliseconds);
    if (wait == Wait::Locked) return;
    waitRanOut = wait == Wait::RanOut;
    ::close(fd);
    fd = -1;
}

FileLock::~FileLock()
{
    if (fd >= 0) ::close(fd); // closing the last descriptor releases the lock
}

} // namespace tyx::os
