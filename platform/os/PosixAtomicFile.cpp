// Whole-file replacement on POSIX systems: the link chain resolved, stale
// temporary files of ours removed, a new temporary file of a fixed-length
// name beside the target (O_EXCL), the target's permissions kept, fsync,
// rename, fsync of the folder.
#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tyx::os {

namespace {

constexpr int kMaxLinks = 40;         // as the kernel's own limit for one lookup
constexpr time_t kStaleSeconds = 600; // a temporary file this old was left by a save that died

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links at the end of path until it names a file or nothing
// (a new file, or a link's missing target, is created there). A relative
// link is read from its own folder. False for a loop or an unreadable link.
bool followLinks(std::string& path)
{
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
        if (!S_ISLNK(info.st_mode)) return true;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || size_t(length) >= sizeof target) return false;
        const std::string next(target, size_t(length));
        path = next.front() == '/' ? next : folderOf(path) + "/" + next;
    }
    return false;
}

// ".tyx70-" and 16 hex digits: short whatever the target's name, so a name
// of the folder's full length can still be saved.
std::string temporaryName(const std::string& folder)
{
    static std::atomic<uint64_t> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    uint64_t mix = (uint64_t(::getpid()) << 40) ^ uint64_t(now.tv_nsec) ^ (uint64_t(now.tv_sec) << 20);
    mix ^= (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = folder + "/.tyx70-";
    for (int shift = 60; shift >= 0; shift -= 4)
        name += kHex[(mix >> shift) & 15];
    return name;
}

bool isTemporaryName(const char* name)
{
    constexpr size_t kPrefix = sizeof ".tyx70-" - 1;
    if (std::strncmp(name, ".tyx70-", kPrefix) != 0 || std::strlen(name) != kPrefix + 16) return false;
    for (const char* c = name + kPrefix; *c; ++c)
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f'))) return false;
    return true;
}

// A save killed between writing its temporary file and renaming it (a
// crash, kill -9) leaves the file behind, and nothing else ever removes it.
// Ours are removed at the next save into the folder once they are older
// than kStaleSeconds; a younger one may be another process's save in
// progress (each lasts milliseconds). Regular files of our owner only.
void removeStaleTemporaries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name)) continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && now - info.st_mtime > kStaleSeconds)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// A file of our own that did not exist before; -1 with errno set.
int createTemporary(const std::string& folder, mode_t mode, std::string& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporaryName(folder);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST && errno != EINTR) return -1;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const uint8_t* data, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += size_t(put);
    }
    return true;
}

bool syncFile(int fd)
{
    while (::fsync(fd) != 0)
        if (errno != EINTR) return false;
    return true;
}

// Makes the rename itself durable; a failure here loses nothing already stored.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    syncFile(fd);
    ::close(fd);
}

// The whole content over the old, then cut to its length and flushed; a
// failure is reported, though the old content may then be partly overwritten.
bool writeInPlace(const std::string& target, const uint8_t* data, size_t size)
{
    int fd;
    do {
        fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data, size) && ::ftruncate(fd, off_t(size)) == 0 && syncFile(fd);
    return ::close(fd) == 0 && ok; // close is never retried: the descriptor is gone either way
}

} // namespace

bool replaceFileContents(const char* path, const uint8_t* data, size_t size, const ReplaceOptions& options)
{
    if (!path || path[0] == '\0') return false;
    std::string target = path;
    if (!followLinks(target)) return false;
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || ::access(target.c_str(), W_OK) != 0))
        return false; // a read-only file (or a folder, a device) stays as it is

    const std::string folder = folderOf(target);
    removeStaleTemporaries(folder);
    std::string temporary;
    const int fd = createTemporary(folder, exists ? 0600 : mode_t(options.newFileMode), temporary);
    if (fd < 0) {
        const bool folderReadOnly = errno == EACCES || errno == EPERM;
        if (folderReadOnly && exists && options.inPlaceWhereFolderIsReadOnly) return writeInPlace(target, data, size);
        return false;
    }
    bool ok = !exists || ::fchmod(fd, existing.st_mode & 07777) == 0;
    ok = ok && writeAll(fd, data, size) && syncFile(fd);
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        // A sticky folder (/tmp, a shared one) lets only the owner replace a
        // file that others may still write.
        const bool notOurs = errno == EPERM || errno == EACCES;
        ::unlink(temporary.c_str());
        return notOurs && exists && options.inPlaceWhereFolderIsReadOnly && writeInPlace(target, data, size);
    }
    syncFolder(folder);
    return true;
}

} // namespace tyx::os
