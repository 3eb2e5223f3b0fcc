#include "FileSettingsStore.h"

#include "AtomicFile.h"
#include "FileLock.h"
#include "FileSettingsKey.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tyx::os {

namespace {

constexpr const char* kRelativePath = "/Tyx-auralworks/Tyx70.settings";

enum class ReadResult {
    Read,
    Missing,
    Unreadable
};

// At most kMaxFileBytes; cut reports a longer file, whose rest is ignored.
// Opened without waiting (a FIFO in the file's place would wait for a
// writer in open, then for data in read) and refused unless it is a file.
ReadResult readFile(const std::string& path, std::string& out, bool& cut)
{
    out.clear();
    cut = false;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadResult::Unreadable;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return ReadResult::Unreadable;
        }
        if (got == 0) break;
        out.append(buffer, size_t(got));
        if (out.size() > SettingsFile::kMaxFileBytes) {
            out.resize(SettingsFile::kMaxFileBytes);
            cut = true;
            break;
        }
    }
    ::close(fd);
    return ReadResult::Read;
}

// What changes whenever a writer has replaced the file: its inode (each
// replacement is a new file), modification time and size.
std::string versionOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return std::to_string(info.st_ino) + ':' + std::to_string(info.st_mtim.tv_sec) + '.' +
           std::to_string(info.st_mtim.tv_nsec) + ':' + std::to_string(info.st_size);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Replaced whole or not at all: readers take no lock, so the file is never
// written in place. Created 0600: it is nobody else's business.
bool replaceFile(const std::string& path, const std::string& text)
{
    ReplaceOptions options;
    options.newFileMode = 0600;
    options.inPlaceWhereFolderIsReadOnly = false;
    return replaceFileContents(path.c_str(), reinterpret_cast<const uint8_t*>(text.data()), text.size(), options);
}

// The damaged file stays beside the repaired one, under kDamagedSuffix, so
// that the lines the repair drops can still be recovered by hand. A hard link
// costs no copy and keeps the old contents after the rename.
void keepDamagedCopy(const std::string& path)
{
    const std::string copy = path + FileSettingsStore::kDamagedSuffix;
    ::unlink(copy.c_str());
    ::link(path.c_str(), copy.c_str()); // best effort: without it the rest is simply dropped
}

} // namespace

std::string FileSettingsStore::filePath() const
{
    if (!explicitPath.empty()) return explicitPath;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + kRelativePath;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.config" + kRelativePath;
    return {};
}

SettingsFile FileSettingsStore::load() const
{
    const std::string path = filePath();
    if (path.empty()) return {};
    std::string text;
    bool cut = false;
    if (readFile(path, text, cut) != ReadResult::Read) return {};
    return SettingsFile::parse(text);
}

bool FileSettingsStore::update(const std::function<bool(SettingsFile&)>& change) const
{
    const std::string path = filePath();
    // A read-only file is a choice to keep: never replaced, even where the
    // folder would allow it.
    if (path.empty() || !canWrite()) return false;
    // A lock that stays taken (a process stuck inside its write, a network
    // file system that never answers) is waited for a bounded time; then
    // the write goes on without it, as the Windows store does: the file is
    // still replaced whole, only a value another writer stores at the same
    // moment may be lost. While other writers keep replacing the file, the
    // lock is only busy, not stuck, and the wait starts again.
    std::optional<FileLock> lock;
    for (std::string seen = versionOf(path);;) {
        lock.emplace(path + kLockSuffix, kLockWaitMilliseconds);
        if (!lock->timedOut()) break;
        const std::string now = versionOf(path);
        if (now == seen) break;
        seen = now;
    }
    if (!lock->held() && !lock->timedOut()) return false;

    std::string text;
    bool cut = false;
    const ReadResult read = readFile(path, text, cut);
    // A file that exists but cannot be read would be lost by writing over it.
    if (read == ReadResult::Unreadable) return false;
    SettingsFile file = SettingsFile::parse(text);
    if (!change(file)) return false;
    // Values that still parse are kept; damaged lines (and anything past
    // kMaxFileBytes) are dropped from the new file but kept in the copy.
    if (read == ReadResult::Read && (file.damagedLines() > 0 || cut)) keepDamagedCopy(path);
    return replaceFile(path, file.serialize());
}

bool FileSettingsStore::canWrite() const
{
    const std::string path = filePath();
    if (path.empty()) return false;
    if (::access(folderOf(path).c_str(), W_OK | X_OK) != 0) return false;
    return ::access(path.c_str(), W_OK) == 0 || errno == ENOENT;
}

bool FileSettingsStore::createFolder() const
{
    const std::string path = filePath();
    if (path.empty()) return false;
    const std::string folder = folderOf(path);
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileSettingsStore::loadIfReadable(SettingsFile& out) const
{
    const std::string path = filePath();
    if (path.empty()) return false;
    std::string text;
    bool cut = false;
    const ReadResult read = readFile(path, text, cut);
    if (read == ReadResult::Unreadable) return false;
    out = SettingsFile::parse(text);
    return true;
}

std::unique_ptr<SettingsKey> FileSettingsStore::openForRead(const char* path)
{
    if (!path) return nullptr;
    SettingsFile file = load();
    if (!file.hasKey(path)) return nullptr;
    return std::make_unique<FileSettingsKey>(filePath(), path, false, std::move(file));
}

std::unique_ptr<SettingsKey> FileSettingsStore::openForWrite(const char* path)
{
    if (!path) return nullptr;
    SettingsFile file = load();
    if (!file.hasKey(path) || !canWrite()) return nullptr;
    return std::make_unique<FileSettingsKey>(filePath(), path, true, std::move(file));
}

// The key is not written yet: it appears in the file with its first values
// (one update), so another instance never opens it empty and reads its
// values as missing.
std::unique_ptr<SettingsKey> FileSettingsStore::createForWrite(const char* path)
{
    if (!path || !SettingsFile::isValidPath(path) || !createFolder() || !canWrite()) return nullptr;
    SettingsFile file;
    if (!loadIfReadable(file)) return nullptr; // a file that cannot be read is never written over
    return std::make_unique<FileSettingsKey>(filePath(), path, true, std::move(file));
}

} // namespace tyx::os
