// The picture converted for each TrueColor layout a server may offer: the
// common 32-bit pixels with 8-bit channels in either order (shifted four at
// a time), a compositor's 32-bit visual with alpha bits, and 16- and 15-bit
// ones (looked up by table). Every pixel of the area, the odd ones at the
// end of a row included, holds the channels' top bits at their masks;
// pixels outside the area are left alone.
// The test host first: X11ImageBuffer.h brings Xlib.h and its macros.
#include "X11TestHost.h"
// clang-format off
#include "X11ImageBuffer.h"
// clang-format on

#include <X11/Xutil.h>

#include <bit>

namespace tyx::test {
namespace {

using tyx::gui::RgbaSurface;
using tyx::gui::X11ImageBuffer;

// The channel value at the mask's place: its top bits, or widened.
unsigned long placed(uint8_t value, unsigned long mask)
{
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    return (static_cast<unsigned long>(value) >> (8 - bits)) << shift;
}

TEST_F(X11Test, EveryTrueColorLayoutGetsEachChannelAtItsMask)
{
    struct Layout {
        const char* what;
        int depth;
        unsigned long red, green, blue;
    };
    const Layout layouts[] = {
        {"24-bit, red high", 24, 0xff0000, 0x00ff00, 0x0000ff},
        {"24-bit, red low", 24, 0x0000ff, 0x00ff00, 0xff0000},
        {"32-bit with alpha bits", 32, 0xff0000, 0x00ff00, 0x0000ff},
        {"16-bit 5-6-5", 16, 0xf800, 0x07e0, 0x001f},
        {"15-bit 5-5-5", 15, 0x7c00, 0x03e0, 0x001f},
    };
    // 13 x 3: rows of an odd length, so both the four-at-a-time loop and
    // the pixels after it are used; every pixel another colour.
    RgbaSurface surface(13, 3);
    for (int32_t y = 0; y < surface.height(); ++y)
        for (int32_t x = 0; x < surface.width(); ++x) {
            uint8_t* p = surface.pixel(x, y);
            p[0] = static_cast<uint8_t>(17 * x + 90 * y + 3);
            p[1] = static_cast<uint8_t>(255 - 19 * x - 7 * y);
            p[2] = static_cast<uint8_t>(37 * x * (y + 1) + 128);
            p[3] = static_cast<uint8_t>(11 * x); // ignored: the frame is opaque
        }
    const CRect area(1, 0, 12, 2); // 11 wide
    for (const Layout& layout : layouts) {
        Visual visual{};
        visual.c_class = TrueColor;
        visual.red_mask = layout.red;
        visual.green_mask = layout.green;
        visual.blue_mask = layout.blue;
        visual.bits_per_rgb = 8;
        X11ImageBuffer buffer;
        ASSERT_TRUE(buffer.prepare(host->display, &visual, layout.depth, 13, 3)) << layout.what;
        buffer.convert(surface, area);
        XImage* image = buffer.image();
        const unsigned long all = layout.depth >= 32 ? 0xffffffffUL : (1UL << layout.depth) - 1;
        const unsigned long spare = all & ~(layout.red | layout.green | layout.blue);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 13; ++x) {
                const uint8_t* p = surface.pixel(x, y);
                const unsigned long expected =
                    area.pointInside(CPoint(x, y))
                        ? placed(p[0], layout.red) | placed(p[1], layout.green) | placed(p[2], layout.blue) | spare
                        : 0;
                ASSERT_EQ(XGetPixel(image, x, y), expected) << layout.what << " at " << x << ", " << y;
            }
    }
}

} // namespace
} // namespace tyx::test
