// An 8-bit-per-channel colour with straight (not premultiplied) alpha;
// alpha 255 is opaque.
#pragma once

#include <cstdint>

struct CColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    constexpr bool operator==(const CColor&) const = default;
};

inline constexpr CColor kBlackCColor{0, 0, 0, 255};
inline constexpr CColor kWhiteCColor{255, 255, 255, 255};
inline constexpr CColor kTransparentCColor{0, 0, 0, 0};
// The colour that drawTransparent leaves out of a bitmap.
inline constexpr CColor kColorKey{255, 0, 255, 255};
