/*
 * Turns the canvas into 8-bit RGBA bytes and lets stb_image_write, whose implementation is
 * compiled here, encode and save them.
 */
#include "PngFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <stdexcept>

void PngFile::write(const std::string& path, const Canvas& canvas)
{
    const std::vector<std::uint8_t> rgba = canvas.toRgba8();
    // A zero result means failure; rows are packed, so the stride is width * 4 bytes.
    if (!stbi_write_png(path.c_str(), canvas.width(), canvas.height(), 4, rgba.data(), canvas.width() * 4))
        throw std::runtime_error("cannot write " + path);
}
