// An exclusive advisory lock on a lock file, held for the object's lifetime.
// flock() locks belong to the open file description, so two FileLocks on the
// same file exclude each other between processes and within one process
// alike (fcntl record locks would not: they are per process).
#pragma once

#include <string>

namespace tyx::os {

class FileLock {
public:
    // Creates the lock file (0600) if needed and waits for the lock at most
    // waitMilliseconds: a holder that never lets go (a process stuck while
    // holding it, a network file system that never answers) costs that long.
    FileLock(const std::string& lockPath, int waitMilliseconds);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd >= 0; }
    // The lock file opened, but the wait ran out with the lock still taken.
    bool timedOut() const { return waitRanOut; }

private:
    int fd = -1;
    bool waitRanOut = false;
};

} // namespace tyx::os
