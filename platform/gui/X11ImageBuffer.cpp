/*
 * Packs RGBA pixels into an XImage laid out for one X visual and sends parts of it to a drawable.
 * prepare comes first: it allocates the image and derives the channel positions and opaque bits
 * that convert packs each pixel with, and put then sends the result. While there is no image,
 * convert and put return without doing anything.
 */
#include "X11ImageBuffer.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace tyx::gui {

// For a 16-bit visual's red mask 0xF800 this gives shift 11 and 5 bits. The count assumes that the
// mask's bits are contiguous.
X11ImageBuffer::Channel X11ImageBuffer::channelOf(unsigned long mask)
{
    // With no bit set, countr_zero returns the full width of the type, and shifting by that is
    // undefined.
    if (mask == 0) return {};
    const int shift = std::countr_zero(mask);
    return {shift, std::popcount(mask >> shift)};
}

// In 5 bits, 200 becomes 200 >> 3 = 25. In 10 bits, 255 becomes 1020 | 3 = 1023, so full intensity
// stays full. The widening branch works for 9 to 16 bits.
uint32_t X11ImageBuffer::place(uint8_t value, Channel channel)
{
    if (channel.bits <= 0) return 0;
    // Keep the top bits of the 8-bit value (or widen it by repeating them).
    uint32_t scaled = channel.bits <= 8
                          ? value >> (8 - channel.bits)
                          : (static_cast<uint32_t>(value) << (channel.bits - 8)) | (value >> (16 - channel.bits));
    return scaled << channel.shift;
}

bool X11ImageBuffer::prepare(Display* display, Visual* newVisual, int newDepth, int32_t w, int32_t h)
{
    if (ximage && visual == newVisual && depth == newDepth && ximage->width == w && ximage->height == h) return true;
    // The old image goes before the size check, so a false return leaves no image and the next
    // call starts afresh.
    reset();
    if (w <= 0 || h <= 0) return false;
    // Created without data, because Xlib first has to work out bytes_per_line: rows are padded to
    // 32 bits, so 5 pixels of 24 bits take 16 bytes, not 15.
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
    red = channelOf(newVisual->red_mask);
    green = channelOf(newVisual->green_mask);
    blue = channelOf(newVisual->blue_mask);
    const unsigned long colours = newVisual->red_mask | newVisual->green_mask | newVisual->blue_mask;
    // Depth 32 is handled apart because shifting a 32-bit long by 32 is undefined. Depth 32 with
    // 8-bit colours leaves opaqueBits 0xff000000; depth 24 leaves 0.
    const unsigned long all = newDepth >= 32 ? 0xffffffffUL : (1UL << newDepth) - 1;
    opaqueBits = static_cast<uint32_t>(all & ~colours);
    return true;
}

// XDestroyImage frees the pixels along with the structure. The channels and opaqueBits keep old
// values, which are read only once prepare has set them again.
void X11ImageBuffer::reset()
{
    if (ximage) XDestroyImage(ximage);
    ximage = nullptr;
    visual = nullptr;
    depth = 0;
}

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
    const int bytesPerPixel = ximage->bits_per_pixel / 8;
    for (int32_t y = part.top; y < part.bottom; ++y) {
        const uint8_t* from = surface.pixel(part.left, y);
        // Rows are bytes_per_line apart, which can exceed width times pixel size.
        char* row = ximage->data + static_cast<size_t>(y) * ximage->bytes_per_line;
        for (int32_t x = part.left; x < part.right; ++x, from += 4) {
            const uint32_t value = place(from[0], red) | place(from[1], green) | place(from[2], blue) | opaqueBits;
            switch (ximage->bits_per_pixel) {
            case 32: {
                const uint32_t v = value;
                std::memcpy(row + 4 * x, &v, 4);
                break;
            }
            case 16: {
                const uint16_t v = static_cast<uint16_t>(value);
                std::memcpy(row + 2 * x, &v, 2);
                break;
            }
            case 24: { // packed, written in the image's (this machine's) order
                char* p = row + static_cast<size_t>(bytesPerPixel) * x;
                for (int b = 0; b < 3; ++b) {
                    // For 0x112233 the first byte is 0x33 in LSBFirst order and 0x11 in MSBFirst.
                    const int shift = ximage->byte_order == LSBFirst ? 8 * b : 8 * (2 - b);
                    p[b] = static_cast<char>((value >> shift) & 0xff);
                }
                break;
            }
            default: XPutPixel(ximage, x, y, value); break;
            }
        }
    }
}

void X11ImageBuffer::put(Display* display, Drawable drawable, GC gc, const CRect& area) const
{
    if (!ximage) return;
    // Clipped to the image alone; the server clips to the drawable.
    const CRect part(std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width()),
                     std::min(area.bottom, height()));
    if (part.isEmpty()) return;
    XPutImage(display, drawable, gc, ximage, part.left, part.top, part.left, part.top,
              static_cast<unsigned>(part.width()), static_cast<unsigned>(part.height()));
}

} // namespace tyx::gui
