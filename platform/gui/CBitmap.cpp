/*
 * Fills a pixel surface from PNG bytes or a copy of another surface, and passes each kind of
 * drawing to the context as a mode. When decoding fails the surface stays empty, which isLoaded
 * reports.
 */
#include "CBitmap.h"

#include "CDrawContext.h"
#include "EmbeddedResource.h"

#include <cstring>
#include <limits>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

CBitmap::CBitmap(int32_t resourceId) : resourceId(resourceId)
{
    if (const auto* resource = tyx::gui::findEmbeddedResource(resourceId)) decode(resource->data, resource->size);
}

CBitmap::CBitmap(const uint8_t* png, size_t size) { decode(png, size); }

CBitmap::CBitmap(const tyx::gui::RgbaSurface& pixels) : pixels(pixels) {}

void CBitmap::decode(const uint8_t* png, size_t size)
{
    // The decoder takes its length as an int, so a larger size would not survive the cast.
    if (!png || size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max())) return;
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count.
    stbi_uc* rgba = stbi_load_from_memory(png, static_cast<int>(size), &width, &height, &channels, 4);
    if (!rgba) return;
    pixels.resize(width, height);
    // A single copy relies on surface rows of exactly width * 4 bytes.
    std::memcpy(pixels.pixels(), rgba, static_cast<size_t>(width) * height * 4);
    stbi_image_free(rgba);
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
