// Whole-file replacement on Windows: a new temporary file of a short name
// beside the target (stale ones of ours removed first), FlushFileBuffers,
// then MoveFileExA with MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH
// (which also makes the rename durable). The POSIX-only options are not
// used here.
#include "AtomicFile.h"

#include "Win32Api.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace tyx::os {

namespace {

// A file time counts 100 ns steps.
constexpr uint64_t kStaleTicks = 600ull * 10000000ull; // ten minutes: left by a save that died

uint64_t ticksOf(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

// "tyx70-", the decimal stamp, ".tmp".
bool isTemporaryName(const std::string& name)
{
    constexpr size_t kPrefix = 6, kSuffix = 4;
    if (name.size() <= kPrefix + kSuffix || name.compare(0, kPrefix, "tyx70-") != 0 ||
        name.compare(name.size() - kSuffix, kSuffix, ".tmp") != 0)
        return false;
    for (size_t i = kPrefix; i < name.size() - kSuffix; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// A save killed between writing its temporary file and moving it (a crash,
// a process ended from the task manager) leaves the file behind. Ours are
// removed at the next save into the folder once they are older than ten
// minutes; a younger one may be another process's save in progress.
void removeStaleTemporaries(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "tyx70-*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    FILETIME nowTime;
    GetSystemTimeAsFileTime(&nowTime);
    const uint64_t now = ticksOf(nowTime);
    constexpr DWORD kNotOurs = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT;
    do {
        const uint64_t written = ticksOf(found.ftLastWriteTime);
        if (!(found.dwFileAttributes & kNotOurs) && isTemporaryName(found.cFileName) && now > written &&
            now - written > kStaleTicks)
            DeleteFileA((folder + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// A file of our own beside path that did not exist before; its name in
// temporary, short whatever the target's name.
HANDLE createTemporaryBeside(const char* path, std::string& temporary)
{
    const std::string target = path;
    const size_t slash = target.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    removeStaleTemporaries(folder);
    const DWORD stamp = GetCurrentProcessId() ^ GetTickCount();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "tyx70-" + std::to_string(stamp + attempt) + ".tmp";
        HANDLE file =
            CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

bool writeAll(HANDLE file, const uint8_t* data, size_t size)
{
    for (size_t done = 0; done < size;) {
        const DWORD chunk = DWORD(std::min<size_t>(size - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, data + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

} // namespace

bool replaceFileContents(const char* path, const uint8_t* data, size_t size, const ReplaceOptions& options)
{
    (void)options;
    if (!path || path[0] == '\0') return false;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false; // a read-only file stays as it is
    std::string temporary;
    HANDLE file = createTemporaryBeside(path, temporary);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = writeAll(file, data, size) && FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    ok = ok && MoveFileExA(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileA(temporary.c_str());
    return ok;
}

} // namespace tyx::os
