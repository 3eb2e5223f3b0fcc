// A packed device-independent bitmap as Windows keeps it in a bitmap
// resource: a BITMAPINFOHEADER (or the longer V4/V5 headers), colour masks
// or a palette, then the rows (bottom-up unless the height is negative,
// each padded to 4 bytes). Read into straight-alpha RGBA: 8-bit palette,
// 24-bit and 32-bit pixels (plain or with bit-field masks), and a PNG file
// as the image (BI_PNG, the header's size; the build stores the 150 % and
// 200 % pictures so, at a fifth of the bytes). A 32-bit pixel
// keeps its fourth byte as alpha (or the header's alpha mask), unless every
// pixel's is 0, as paint programs write them: then the bitmap is opaque.
// Anything else, or bytes too few for what the header says, is refused.
#pragma once

#include "RgbaSurface.h"

#include <cstddef>
#include <cstdint>

namespace tyx::gui {

class DibImage {
public:
    // False (and `out` untouched) when the bytes are not a bitmap read here.
    static bool decode(const uint8_t* bytes, size_t size, RgbaSurface& out);
};

} // namespace tyx::gui
