/*
 * Opens the lock file and blocks until flock grants the lock, retrying when a signal interrupts;
 * if either step fails fd stays negative, which held() reports as false.
 */
#include "FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tyx::os {

FileLock::FileLock(const std::string& lockPath)
{
    fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    int result;
    do {
        result = ::flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        fd = -1;
    }
}

FileLock::~FileLock()
{
    if (fd >= 0) ::close(fd); // closing the last descriptor releases the lock
}

} // namespace tyx::os
