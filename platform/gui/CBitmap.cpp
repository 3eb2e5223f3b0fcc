#include "CBitmap.h"

#include "CDrawContext.h"
#include "BitmapResource.h"

#include <cstring>
#include <limits>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

CBitmap::CBitmap(int32_t resourceId) : resourceId(resourceId) { tyx::gui::loadBitmapResource(resourceId, pixels); }

CBitmap::CBitmap(const uint8_t* png, size_t size) { decodePng(png, size, pixels); }

CBitmap::CBitmap(const tyx::gui::RgbaSurface& pixels) : pixels(pixels) {}

bool CBitmap::decodePng(const uint8_t* png, size_t size, tyx::gui::RgbaSurface& out)
{
    if (!png || size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(png, static_cast<int>(size), &width, &height, &channels, 4);
    if (!rgba) return false;
    out.resize(width, height);
    std::memcpy(out.pixels(), rgba, static_cast<size_t>(width) * height * 4);
    stbi_image_free(rgba);
    return true;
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
    if (context) context->drawBitmap(*this, destination, offset, CDrawContext::BitmapMode::AlphaBlend, alpha);
}
