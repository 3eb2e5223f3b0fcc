/*
 * Sizes and clears the pixel store and encodes it as PNG on request.
 */
#include "RgbaSurface.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace tyx::gui {

RgbaSurface::RgbaSurface(int32_t width, int32_t height) { resize(width, height); }

void RgbaSurface::resize(int32_t width, int32_t height)
{
    w = width > 0 ? width : 0;
    h = height > 0 ? height : 0;
    // w is widened to size_t first, so the product is not computed in 32-bit int.
    data.assign(static_cast<size_t>(w) * h * 4, 0);
}

bool RgbaSurface::savePng(const char* path) const
{
    if (isEmpty() || !path) return false;
    return stbi_write_png(path, w, h, 4, data.data(), stride()) != 0;
}

} // namespace tyx::gui
