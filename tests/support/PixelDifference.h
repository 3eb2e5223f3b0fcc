// Two RGBA pictures of the same size compared pixel by pixel: how many
// pixels differ and where the first one is, to say in a golden test's
// failure. The first `channels` bytes of a pixel count (3: alpha ignored).
#pragma once

#include "RgbaSurface.h"

#include <cstdint>
#include <cstring>
#include <ostream>

namespace tyx::test {

struct PixelDifference {
    int32_t count = 0;
    int32_t firstX = -1, firstY = -1;
};

inline std::ostream& operator<<(std::ostream& out, const PixelDifference& d)
{
    return out << d.count << " pixels differ, the first at " << d.firstX << ", " << d.firstY;
}

// `expected` holds the rows of a picture of surface's size, without padding.
inline PixelDifference differingPixels(const tyx::gui::RgbaSurface& surface, const uint8_t* expected, int channels = 4)
{
    PixelDifference d;
    for (int32_t y = 0; y < surface.height(); ++y)
        for (int32_t x = 0; x < surface.width(); ++x) {
            const uint8_t* want = expected + 4 * (static_cast<size_t>(y) * surface.width() + x);
            if (std::memcmp(surface.pixel(x, y), want, static_cast<size_t>(channels)) == 0) continue;
            if (d.count++ == 0) d.firstX = x, d.firstY = y;
        }
    return d;
}

inline PixelDifference differingPixels(const tyx::gui::RgbaSurface& surface, const tyx::gui::RgbaSurface& expected,
                                       int channels = 4)
{
    return differingPixels(surface, expected.pixel(0, 0), channels);
}

} // namespace tyx::test
