// The toolkit's font names. Every one is DejaVu Sans (embedded in the
// binary) at the pixel height given by fontPixelHeight.
#pragma once

#include <cstdint>

enum CFont : int32_t {
    kSystemFont = 0,
    kNormalFontVeryBig,
    kNormalFontBig,
    kNormalFont,
    kNormalFontSmall,
    kNormalFontSmaller,
    kNormalFontVerySmall,
    kSymbolFont,
    kNumFonts
};

enum CHoriTxtAlign : int32_t {
    kLeftText = 0,
    kCenterText,
    kRightText
};

// Height of the em square in pixels.
constexpr int32_t fontPixelHeight(CFont font)
{
    constexpr int32_t heights[kNumFonts] = {12, 18, 14, 12, 11, 10, 9, 12};
    return font >= 0 && font < kNumFonts ? heights[font] : 12;
}
