// Whole-file replacement, the one way this code base writes a file that must
// never be left half-written: the user's banks, presets and MIDI settings,
// the settings file, and the render tool's presets. Also the separator of the
// platform's paths.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tyx::os {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

struct ReplaceOptions {
    // Permissions of a file that does not exist yet (the umask applies); an
    // existing file keeps its own. POSIX only.
    unsigned newFileMode = 0666;
    // A writable file in a folder that may not be written (a shared folder of
    // banks), or that only its owner may replace (a sticky folder), is
    // written in place, whole and flushed, instead of refused. A
    // reader may then see it half-written, so a file read without a lock (the
    // settings file) never allows it. POSIX only.
    bool inPlaceWhereFolderIsReadOnly = true;
};

// Writes data to a temporary file beside path, flushes it to disk, moves it
// over path and flushes the folder, so a failed save never destroys the file
// that was there. Interrupted calls are retried. A symbolic link is followed:
// the file it points at is replaced and the link stays a link. The temporary
// name has a fixed length, so any name that fits the folder can be saved;
// temporary files of that pattern older than ten minutes, left by a save
// that died before its rename, are removed from the folder first. A file
// that exists but may not be written (read-only) is left alone. False when
// nothing was replaced.
bool replaceFileContents(const char* path, const uint8_t* data, size_t size, const ReplaceOptions& options = {});

} // namespace tyx::os
