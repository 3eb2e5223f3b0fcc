#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tyx::os {

namespace {

#ifdef _WIN32
// A named pipe or a device opens at once here; only reading it would wait.
constexpr int kOpenFlags = O_BINARY | O_NOINHERIT;
#else
// O_NONBLOCK: a FIFO opens without a writer. O_NOCTTY: a terminal named by
// mistake never becomes the host's controlling terminal.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
#endif

int openWithoutWaiting(const char* path, bool forWriting)
{
    const int flags = (forWriting ? O_RDWR : O_RDONLY) | kOpenFlags;
    int fd;
    do {
        fd = ::open(path, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

FileRead readRegularFile(const char* path, bool forWriting, uint8_t* data, size_t capacity, size_t& size)
{
    size = 0;
    if (!path) return FileRead::NotOpened;
    const int fd = openWithoutWaiting(path, forWriting);
    if (fd < 0) return FileRead::NotOpened;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileRead::NotRegular;
    }
    FileRead result = FileRead::Read;
    while (size < capacity) {
        const auto got = ::read(fd, data + size, (unsigned)(capacity - size));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) result = FileRead::Failed;
        if (got <= 0) break;
        size += size_t(got);
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

} // namespace tyx::os
