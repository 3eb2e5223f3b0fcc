/*
 * Copies rectangles of an RGBA surface into an XImage and sends rectangles of that image to a
 * drawable. A successful prepare has to come first: it allocates the pixels and, from the visual's
 * masks, picks one row converter and fills the shifts or tables which that converter reads.
 * convert then runs it over each row of the clipped area, while put only transfers what is already
 * in the image. Without an image both return at once.
 */
#include "X11ImageBuffer.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace tyx::gui {

// The shift is the count of zero bits below the mask, the width its count of set bits: 0x07e0
// gives shift 5 and 6 bits.
X11ImageBuffer::Channel X11ImageBuffer::channelOf(unsigned long mask)
{
    // A zero mask has no lowest set bit; the shift would equal the type's full width, which is
    // undefined in the next step.
    if (mask == 0) return {};
    const int shift = std::countr_zero(mask);
    return {shift, std::popcount(mask >> shift)};
}

// For 5 bits, 255 becomes 255 >> 3 = 31. For 10 bits, 255 becomes 1020 | 3 = 1023, so full
// intensity stays full at either width.
uint32_t X11ImageBuffer::place(uint8_t value, Channel channel)
{
    if (channel.bits <= 0) return 0;
    // Keep the top bits of the 8-bit value (or widen it by repeating them).
    uint32_t scaled = channel.bits <= 8
                          ? value >> (8 - channel.bits)
                          : (static_cast<uint32_t>(value) << (channel.bits - 8)) | (value >> (16 - channel.bits));
    return scaled << channel.shift;
}

namespace {

// Four pixels at a time: GCC's and Clang's vector extension, plain SIMD
// code on any target.
using Pixels = uint32_t __attribute__((vector_size(16)));
// Has to equal the vector's 16 bytes divided by 4 bytes per pixel, as rowBytes32 steps by it.
constexpr int32_t kLanes = 4;

// Where red, green and blue lie in a 32-bit word loaded from an RGBA pixel.
constexpr bool kLittle = std::endian::native == std::endian::little;
// The bytes lie in memory as R, G, B, A, so a little-endian load puts red in the lowest byte and a
// big-endian load in the highest.
constexpr int kRedIn = kLittle ? 0 : 24;
constexpr int kGreenIn = kLittle ? 8 : 16;
constexpr int kBlueIn = kLittle ? 16 : 8;

} // namespace

void X11ImageBuffer::chooseConverter(int bitsPerPixel, Channel r, Channel g, Channel b)
{
    const auto byteAligned = [](Channel c) { return c.bits == 8 && c.shift % 8 == 0; };
    if (bitsPerPixel == 32 && byteAligned(r) && byteAligned(g) && byteAligned(b)) {
        redShift = r.shift;
        greenShift = g.shift;
        blueShift = b.shift;
        convertRow = rowBytes32;
        return;
    }
    // The tables are filled once per image. With a red mask of 0xf800, level 255 is stored as 31
    // << 11 = 0xf800, ready to be ORed with the other channels.
    for (int level = 0; level < 256; ++level) {
        redTable[level] = place(static_cast<uint8_t>(level), r);
        greenTable[level] = place(static_cast<uint8_t>(level), g);
        blueTable[level] = place(static_cast<uint8_t>(level), b);
    }
    switch (bitsPerPixel) {
    case 32: convertRow = rowTable<4>; break;
    case 24: convertRow = rowTable<3>; break;
    case 16: convertRow = rowTable<2>; break;
    default: convertRow = rowPutPixel; break;
    }
}

void X11ImageBuffer::rowBytes32(X11ImageBuffer& image, const uint8_t* rgba, int32_t x, int32_t y, int32_t count)
{
    char* to = image.ximage->data + static_cast<size_t>(y) * image.ximage->bytes_per_line + 4 * static_cast<size_t>(x);
    const int rs = image.redShift;
    const int gs = image.greenShift;
    const int bs = image.blueShift;
    const uint32_t opaque = image.opaqueBits;
    int32_t i = 0;
    // Ten pixels take two rounds here and leave two for the scalar loop below. memcpy is used for
    // loads and stores because neither pointer need be aligned for the vector type.
    for (; i + kLanes <= count; i += kLanes) {
        Pixels p;
        std::memcpy(&p, rgba + 4 * i, sizeof p);
        const Pixels v =
            ((p >> kRedIn) & 0xff) << rs | ((p >> kGreenIn) & 0xff) << gs | ((p >> kBlueIn) & 0xff) << bs | opaque;
        std::memcpy(to + 4 * i, &v, sizeof v);
    }
    for (; i < count; ++i) {
        uint32_t p;
        std::memcpy(&p, rgba + 4 * i, sizeof p);
        const uint32_t v =
            ((p >> kRedIn) & 0xff) << rs | ((p >> kGreenIn) & 0xff) << gs | ((p >> kBlueIn) & 0xff) << bs | opaque;
        std::memcpy(to + 4 * i, &v, sizeof v);
    }
}

template <int bytes>
void X11ImageBuffer::rowTable(X11ImageBuffer& image, const uint8_t* rgba, int32_t x, int32_t y, int32_t count)
{
    char* to =
        image.ximage->data + static_cast<size_t>(y) * image.ximage->bytes_per_line + bytes * static_cast<size_t>(x);
    for (int32_t i = 0; i < count; ++i, rgba += 4, to += bytes) {
        const uint32_t v =
            image.redTable[rgba[0]] | image.greenTable[rgba[1]] | image.blueTable[rgba[2]] | image.opaqueBits;
        if constexpr (bytes == 4) {
            std::memcpy(to, &v, 4);
        } else if constexpr (bytes == 2) {
            const uint16_t v16 = static_cast<uint16_t>(v);
            std::memcpy(to, &v16, 2);
        } else { // packed, in the image's (this machine's) order
            // For v = 0x112233 this writes 33 22 11 on a little-endian machine and 11 22 33 on a
            // big-endian one.
            for (int k = 0; k < 3; ++k)
                to[k] = static_cast<char>(v >> (kLittle ? 8 * k : 8 * (2 - k)));
        }
    }
}

// Slowest path, for the remaining pixel sizes: XPutPixel works out the position and layout for
// each pixel itself.
void X11ImageBuffer::rowPutPixel(X11ImageBuffer& image, const uint8_t* rgba, int32_t x, int32_t y, int32_t count)
{
    for (int32_t i = 0; i < count; ++i, rgba += 4) {
        const uint32_t v =
            image.redTable[rgba[0]] | image.greenTable[rgba[1]] | image.blueTable[rgba[2]] | image.opaqueBits;
        XPutPixel(image.ximage, x + i, y, v);
    }
}

bool X11ImageBuffer::prepare(Display* display, Visual* newVisual, int newDepth, int32_t w, int32_t h)
{
    if (ximage && visual == newVisual && depth == newDepth && ximage->width == w && ximage->height == h) return true;
    // Runs before the size check, so a false return always leaves no image behind.
    reset();
    if (w <= 0 || h <= 0) return false;
    // With null data and a stride of 0, Xlib computes bytes_per_line itself, padded to 32 bits;
    // the allocation below relies on that value.
    ximage = XCreateImage(display, newVisual, static_cast<unsigned>(newDepth), ZPixmap, 0, nullptr,
                          static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (!ximage) return false;
    // malloc, since XDestroyImage frees the data with free().
    ximage->data = static_cast<char*>(std::calloc(static_cast<size_t>(ximage->bytes_per_line), static_cast<size_t>(h)));
    if (!ximage->data) {
        XDestroyImage(ximage);
        ximage = nullptr;
        return false;
    }
    // Pixels are written in this machine's order; XPutImage swaps if the
    // server's differs.
    ximage->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    visual = newVisual;
    depth = newDepth;
    const unsigned long colours = newVisual->red_mask | newVisual->green_mask | newVisual->blue_mask;
    // Depth 32 is handled apart because 1UL << 32 is undefined where long has 32 bits. Depth 32
    // with colour masks covering 0xffffff leaves opaqueBits at 0xff000000; depth 24 leaves 0.
    const unsigned long all = newDepth >= 32 ? 0xffffffffUL : (1UL << newDepth) - 1;
    opaqueBits = static_cast<uint32_t>(all & ~colours);
    chooseConverter(ximage->bits_per_pixel, channelOf(newVisual->red_mask), channelOf(newVisual->green_mask),
                    channelOf(newVisual->blue_mask));
    return true;
}

// Frees the pixels along with the XImage. convertRow keeps its old value, so callers must test
// ximage before using it.
void X11ImageBuffer::reset()
{
    if (ximage) XDestroyImage(ximage);
    ximage = nullptr;
    visual = nullptr;
    depth = 0;
}

// An area wholly outside comes back with its edges crossed or equal, hence the isEmpty test in
// convert.
CRect X11ImageBuffer::clip(const RgbaSurface& surface, const CRect& area) const
{
    return CRect(std::max(area.left, 0), std::max(area.top, 0), std::min({area.right, surface.width(), width()}),
                 std::min({area.bottom, surface.height(), height()}));
}

void X11ImageBuffer::convert(const RgbaSurface& surface, const CRect& area)
{
    if (!ximage) return;
    const CRect part = clip(surface, area);
    if (part.isEmpty()) return;
    for (int32_t y = part.top; y < part.bottom; ++y)
        convertRow(*this, surface.pixel(part.left, y), part.left, y, part.width());
}

void X11ImageBuffer::put(Display* display, Drawable drawable, GC gc, const CRect& area) const
{
    if (!ximage) return;
    // Clipped to the image alone, since the surface plays no part here.
    const CRect part(std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width()),
                     std::min(area.bottom, height()));
    if (part.isEmpty()) return;
    XPutImage(display, drawable, gc, ximage, part.left, part.top, part.left, part.top,
              static_cast<unsigned>(part.width()), static_cast<unsigned>(part.height()));
}

} // namespace tyx::gui
