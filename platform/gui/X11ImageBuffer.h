// The client-side picture of one X window: an XImage in the window's
// visual, of the window's size, kept and reused for every present until
// the size changes. RGBA pixels are converted into it with the visual's
// channel masks (any TrueColor layout of 16, 24 or 32 bits per pixel), in
// this machine's byte order; Xlib swaps for a server of the other order.
// Alpha is ignored: the frame's surface is opaque, and a 32-bit visual's
// spare bits (a compositor's alpha) are set to opaque.
//
// Conversion goes a whole row at a time through a row converter chosen
// when the image is made, so no pixel asks which layout it is in: a 32-bit
// pixel with 8-bit channels (what every current server offers) is built by
// shifts and masks on four pixels at once, straight in the server's layout;
// other layouts look each channel up in a table of its 256 placed values.
#pragma once

#include "CRect.h"
#include "RgbaSurface.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace tyx::gui {

class X11ImageBuffer {
public:
    X11ImageBuffer() = default;
    X11ImageBuffer(const X11ImageBuffer&) = delete;
    X11ImageBuffer& operator=(const X11ImageBuffer&) = delete;
    ~X11ImageBuffer() { reset(); }

    // Makes the image width x height in `visual`/`depth`, reusing the
    // current one when nothing changed. False when Xlib refuses.
    bool prepare(Display* display, Visual* visual, int depth, int32_t width, int32_t height);
    void reset();

    // Converts `area` of `surface` into the same place of the image (clipped
    // to both).
    void convert(const RgbaSurface& surface, const CRect& area);
    // Sends `area` of the image to the same place of `drawable`.
    void put(Display* display, Drawable drawable, GC gc, const CRect& area) const;

    XImage* image() const { return ximage; }
    int32_t width() const { return ximage ? ximage->width : 0; }
    int32_t height() const { return ximage ? ximage->height : 0; }

private:
    struct Channel {
        int shift = 0; // position of the channel's lowest bit
        int bits = 0;  // its width (8 for common visuals)
    };
    // Converts `count` pixels from `rgba` into the image's row y from column x.
    using RowConverter = void (*)(X11ImageBuffer& image, const uint8_t* rgba, int32_t x, int32_t y, int32_t count);
    static Channel channelOf(unsigned long mask);
    static uint32_t place(uint8_t value, Channel channel);
    void chooseConverter(int bitsPerPixel, Channel red, Channel green, Channel blue);
    static void rowBytes32(X11ImageBuffer& image, const uint8_t* rgba, int32_t x, int32_t y, int32_t count);
    template <int bytes>
    static void rowTable(X11ImageBuffer& image, const uint8_t* rgba, int32_t x, int32_t y, int32_t count);
    static void rowPutPixel(X11ImageBuffer& image, const uint8_t* rgba, int32_t x, int32_t y, int32_t count);
    CRect clip(const RgbaSurface& surface, const CRect& area) const;

    XImage* ximage = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    uint32_t opaqueBits = 0; // bits of the pixel outside the colour masks
    RowConverter convertRow = nullptr;
    // rowBytes32: where red, green and blue go (bit positions, multiples of 8).
    int redShift = 0, greenShift = 0, blueShift = 0;
    // rowTable: the placed value of every 8-bit level, per channel.
    uint32_t redTable[256] = {}, greenTable[256] = {}, blueTable[256] = {};
};

} // namespace tyx::gui
