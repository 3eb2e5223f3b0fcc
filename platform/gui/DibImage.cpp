/*
 * Checks a packed bitmap's header, works out where its masks, palette and rows lie, and converts
 * each pixel to RGBA. decode hands a PNG image to the PNG reader; for the others it picks four
 * colour masks, and field turns each masked part of a pixel into 0..255. Palette entries go
 * through the same masks as direct pixels. Each size is checked against the bytes left before the
 * bytes are read, and out is assigned only once everything has succeeded.
 */
#include "DibImage.h"

#include "CBitmap.h"

#include <bit>
#include <cstring>
#include <vector>

namespace tyx::gui {
namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiPng = 5;
constexpr int32_t kLargest = 1 << 15; // wider or taller than any panel bitmap

// The top byte is cast before its shift, since as an int a value of 128 or more would run into the
// sign bit.
uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The 8-bit value of the field `mask` of a pixel (0 for no mask).
uint8_t field(uint32_t pixel, uint32_t mask)
{
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const uint32_t value = (pixel & mask) >> shift;
    // Wider masks lose their low bits. Leaving here also keeps the shift below under 8, where a
    // full 32-bit mask would make it undefined.
    if (bits >= 8) return static_cast<uint8_t>(value >> (bits - 8));
    const uint32_t max = (1u << bits) - 1;
    // Scales with rounding so that the largest value becomes 255: in a 5-bit field 31 gives 255
    // and 16 gives (4080 + 15) / 31 = 132.
    return static_cast<uint8_t>((value * 255 + max / 2) / max);
}

// A PNG-compressed bitmap: the image (its size in the header) is a PNG file
// of the header's width and height (rows top first, as PNG keeps them).
bool decodePng(const uint8_t* bytes, size_t size, uint32_t headerSize, int32_t width, int32_t height, RgbaSurface& out)
{
    const uint32_t imageSize = u32(bytes + 20);
    // The caller has checked headerSize <= size, so the subtraction cannot wrap.
    if (imageSize == 0 || imageSize > size - headerSize) return false;
    RgbaSurface pixels;
    if (!CBitmap::decodePng(bytes + headerSize, imageSize, pixels)) return false;
    if (pixels.width() != width || pixels.height() != height) return false;
    out = std::move(pixels);
    return true;
}

} // namespace

bool DibImage::decode(const uint8_t* bytes, size_t size, RgbaSurface& out)
{
    if (!bytes || size < 40) return false;
    const uint32_t headerSize = u32(bytes);
    if (headerSize < 40 || headerSize > size) return false;
    const auto width = static_cast<int32_t>(u32(bytes + 4));
    const auto rawHeight = static_cast<int32_t>(u32(bytes + 8));
    const uint16_t bitCount = u16(bytes + 14);
    const uint32_t compression = u32(bytes + 16);
    uint32_t colours = u32(bytes + 32);
    const bool topDown = rawHeight < 0;
    const int32_t height = topDown ? -rawHeight : rawHeight;
    if (u16(bytes + 12) != 1 || width <= 0 || height <= 0 || width > kLargest || height > kLargest) return false;
    if (compression == kBiPng) return !topDown && decodePng(bytes, size, headerSize, width, height, out);

    size_t offset = headerSize;
    // These masks fit pixels stored as blue, green, red and a fourth byte, the layout of
    // uncompressed rows and of palette entries.
    uint32_t red = 0x00ff0000, green = 0x0000ff00, blue = 0x000000ff, alpha = 0xff000000;
    if (compression == kBiBitfields && (bitCount == 32 || bitCount == 16)) {
        if (headerSize == 40) { // the three masks follow the header
            if (size < offset + 12) return false;
            red = u32(bytes + 40), green = u32(bytes + 44), blue = u32(bytes + 48);
            // Three masks name no alpha, so field yields 0 for every pixel and the last pass makes
            // a 32-bit picture opaque.
            alpha = 0;
            offset += 12;
        } else {
            // Here the four masks lie inside the header, at bytes 40 to 55, so offset stays at its
            // end.
            if (headerSize < 56) return false;
            red = u32(bytes + 40), green = u32(bytes + 44), blue = u32(bytes + 48), alpha = u32(bytes + 52);
        }
    } else if (compression != kBiRgb || (bitCount != 8 && bitCount != 24 && bitCount != 32)) {
        return false;
    }
    if (bitCount == 16 && compression != kBiBitfields) return false;

    std::vector<uint32_t> palette;
    if (bitCount == 8) {
        // A count of 0 stands for the full 256 entries; larger counts are cut to what an 8-bit
        // index can reach.
        if (colours == 0 || colours > 256) colours = 256;
        if (size < offset + 4 * static_cast<size_t>(colours)) return false;
        for (uint32_t i = 0; i < colours; ++i)
            palette.push_back(u32(bytes + offset + 4 * i));
        offset += 4 * static_cast<size_t>(colours);
    }
    // Rounds the row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, 12 bytes.
    const size_t stride = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    // Dividing the bytes left by the stride avoids a product that could overflow; the first test
    // keeps the subtraction from wrapping.
    if (size < offset || (size - offset) / stride < static_cast<size_t>(height)) return false;

    RgbaSurface pixels(width, height);
    bool anyAlpha = false;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = bytes + offset + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        uint8_t* to = pixels.pixel(0, y);
        for (int32_t x = 0; x < width; ++x, to += 4) {
            uint32_t pixel = 0;
            switch (bitCount) {
            case 8: {
                const uint8_t index = row[x];
                // An index beyond a short palette becomes opaque black.
                pixel = index < palette.size() ? palette[index] : 0;
                break;
            }
            case 16: pixel = u16(row + 2 * x); break;
            case 24: pixel = row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16; break;
            default: pixel = u32(row + 4 * x); break;
            }
            to[0] = field(pixel, red);
            to[1] = field(pixel, green);
            to[2] = field(pixel, blue);
            to[3] = bitCount == 32 ? field(pixel, alpha) : 255;
            anyAlpha = anyAlpha || to[3] != 0;
        }
    }
    // One pixel with alpha above 0 is enough to keep the whole picture's alpha as stored.
    if (bitCount == 32 && !anyAlpha)
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                pixels.pixel(x, y)[3] = 255;
    out = std::move(pixels);
    return true;
}

} // namespace tyx::gui
