/*
 * Decodes a picture once into RGBA pixels and hands it to a drawing context in one of three modes.
 * Pictures for 150 % and 200 % are made on request from the 100 % pixels or the resource and kept
 * in a mutable cache, so a const call can fill it.
 */
#include "CBitmap.h"

#include "CDrawContext.h"
#include "BitmapResource.h"
#include "Scale.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

CBitmap::CBitmap(int32_t resourceId) : resourceId(resourceId) { tyx::gui::loadBitmapResource(resourceId, pixels); }

// resourceId stays -1 here, so getPixels skips the resource lookup and enlarges these pixels.
CBitmap::CBitmap(const uint8_t* png, size_t size) { decodePng(png, size, pixels); }

CBitmap::CBitmap(const tyx::gui::RgbaSurface& pixels) : pixels(pixels) {}

bool CBitmap::decodePng(const uint8_t* png, size_t size, tyx::gui::RgbaSurface& out)
{
    // The decoder takes its length as an int, so a larger size would be cut by the cast.
    if (!png || size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    int width = 0, height = 0, channels = 0;
    // The final 4 forces four channels whatever the PNG holds; the copy below relies on it.
    stbi_uc* rgba = stbi_load_from_memory(png, static_cast<int>(size), &width, &height, &channels, 4);
    if (!rgba) return false;
    out.resize(width, height);
    std::memcpy(out.pixels(), rgba, static_cast<size_t>(width) * height * 4);
    stbi_image_free(rgba);
    return true;
}

namespace {
// Each pixel of `out` (already sized) from the pixel of `in` it lies over.
void enlarge(const tyx::gui::RgbaSurface& in, tyx::gui::RgbaSurface& out)
{
    for (int32_t y = 0; y < out.height(); ++y) {
        // The 64-bit product cannot overflow. Two rows enlarged to three read rows 0, 0, 1.
        const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(y) * in.height() / out.height());
        for (int32_t x = 0; x < out.width(); ++x) {
            const int32_t sx = static_cast<int32_t>(static_cast<int64_t>(x) * in.width() / out.width());
            std::memcpy(out.pixel(x, y), in.pixel(sx, sy), 4);
        }
    }
}
} // namespace

const tyx::gui::RgbaSurface& CBitmap::getPixels(int percent) const
{
    using tyx::gui::scaled;
    if (percent != 150 && percent != 200) return pixels;
    tyx::gui::RgbaSurface& out = scaledPixels[percent == 150 ? 0 : 1];
    if (!out.isEmpty() || pixels.isEmpty()) return out.isEmpty() ? pixels : out;
    // The width must match exactly, the height within half the 100 % height: 40 rows at 150 %
    // expect 60 and accept 40 to 80.
    const int32_t width = scaled(pixels.width(), percent), height = scaled(pixels.height(), percent);
    tyx::gui::RgbaSurface drawn;
    // A strip's frames are each rounded on their own: the picture at the
    // scale may be a few pixels taller or shorter than the whole one scaled.
    if (resourceId >= 0 && tyx::gui::loadBitmapResource(resourceId, percent, drawn) && drawn.width() == width &&
        std::abs(drawn.height() - height) <= pixels.height() / 2) {
        // Loading into a local first keeps a picture of the wrong size out of the cache.
        out = std::move(drawn);
    } else {
        out.resize(width, height);
        enlarge(pixels, out);
    }
    return out;
}

void CBitmap::draw(CDrawContext* context, const CRect& destination, const CPoint& offset) const
{
    if (context) context->drawBitmap(*this, destination, offset, CDrawContext::BitmapMode::Opaque);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& destination, const CPoint& offset) const
{
    if (context) context->drawBitmap(*this, destination, offset, CDrawContext::BitmapMode::ColorKey);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& destination, const CPoint& offset, uint8_t alpha) const
{
    // Only this mode passes an alpha; without a context nothing is drawn.
    if (context) context->drawBitmap(*this, destination, offset, CDrawContext::BitmapMode::AlphaBlend, alpha);
}
