// Writes a canvas as an 8-bit RGB PNG (the artwork is opaque): every row
// with the Sub filter and the whole deflated by zlib at its best, which
// keeps the bitmaps that every binary embeds about half the size of a plain
// encoder's. The same bytes for the same picture on every run.
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

class PngFile {
public:
    // Throws std::runtime_error if the file cannot be written.
    static void write(const std::string& path, const Canvas& canvas);
    // The PNG file's bytes.
    static std::vector<std::uint8_t> encode(const Canvas& canvas);
};
