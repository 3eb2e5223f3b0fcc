// Whole-file replacement on Windows: a new temporary file of a short name
// beside the target, FlushFileBuffers, then MoveFileExA with
// MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH (which also makes the
// rename durable). The POSIX-only options are not used here.
#include "AtomicFile.h"

#include "Win32Api.h"

#include <algorithm>
#include <string>

namespace tyx::os {

namespace {

// A file of our own beside path that did not exist before; its name in
// temporary, short whatever the target's name.
HANDLE createTemporaryBeside(const char* path, std::string& temporary)
{
    const std::string target = path;
    const size_t slash = target.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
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
