// Whole-file replacement on POSIX systems: mkstemp beside the target, the
// target's permissions kept, fsync, rename.
#include "AtomicFile.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tyx::os {

bool replaceFileContents(const char* path, const uint8_t* data, size_t size)
{
    struct stat existing;
    const bool exists = ::stat(path, &existing) == 0;
    if (exists && ::access(path, W_OK) != 0)
        return false; // a read-only file stays as it is
    std::string temporary = std::string(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    mode_t mode = 0644;
    if (exists)
        mode = existing.st_mode & 07777;
    bool ok = ::fchmod(fd, mode) == 0;
    for (size_t done = 0; ok && done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        ok = n > 0;
        if (ok)
            done += (size_t)n;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace tyx::os
