// An exclusive advisory lock on a lock file, held for the object's lifetime.
// flock() locks belong to the open file description, so two FileLocks on the
// same file exclude each other between processes and within one process
// alike (fcntl record locks would not: they are per process).
#pragma once

#include <string>

namespace tyx::os {

class FileLock {
public:
    // Creates the lock file (0600) if needed and waits for the lock.
    explicit FileLock(const std::string& lockPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd >= 0; }

private:
    int fd = -1;
};

} // namespace tyx::os
