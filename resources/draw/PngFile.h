// Writes a canvas as an 8-bit RGBA PNG (stb_image_write: the same bytes for
// the same picture on every run).
#pragma once

#include "Canvas.h"

#include <string>

class PngFile {
public:
    // Throws std::runtime_error if the file cannot be written.
    static void write(const std::string& path, const Canvas& canvas);
};
