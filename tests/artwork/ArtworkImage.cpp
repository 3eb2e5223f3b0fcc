/*
 * Decodes an image file through stb_image into an Image that owns its pixels; loadBitmap only
 * builds the path and leaves the decoding to load.
 */
#include "ArtworkImage.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <string>

Image load(const std::filesystem::path& path)
{
    Image image;
    int channels = 0;
    // The final 4 makes stb_image deliver RGBA whatever channels reports, so a 10 by 20 picture
    // always yields 800 bytes.
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (data) {
        image.rgba.assign(data, data + static_cast<std::size_t>(image.width) * image.height * 4);
        stbi_image_free(data);
    }
    return image;
}

Image loadBitmap(int id, int percent)
{
    const std::filesystem::path folder = percent == 100 ? kPngDir : kPngDir / std::to_string(percent);
    return load(folder / (std::to_string(id) + ".png"));
}
