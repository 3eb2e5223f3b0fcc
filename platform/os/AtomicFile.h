// Whole-file replacement for the files the user saves, and the separator of
// the platform's paths.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tyx::os {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// Writes data to a temporary file beside path, flushes it to disk and moves
// it over path, so a failed save never destroys the file that was there. A
// file that exists but may not be written (read-only) is left alone. False
// when nothing was replaced.
bool replaceFileContents(const char* path, const uint8_t* data, size_t size);

} // namespace tyx::os
