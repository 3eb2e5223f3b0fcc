// The picture of a window as Windows draws it: a top-down 32-bit DIB
// (blue, green, red, unused per pixel) of the window's size, filled from
// the frame's RGBA surface part by part and put on the window's device
// context with SetDIBitsToDevice, so that a WM_PAINT can show any part of
// it again without asking the frame. No GDI object is created: the pixels
// are ours and the device context is the window's own.
#pragma once

#include "CRect.h"
#include "RgbaSurface.h"

#include <cstdint>
#include <vector>

namespace tyx::gui {

class Win32Picture {
public:
    // A black picture of width x height; empty (0 x 0) releases the memory.
    void prepare(int32_t width, int32_t height);
    void reset() { prepare(0, 0); }
    int32_t width() const { return w; }
    int32_t height() const { return h; }

    // Copies `area` of `surface` (clipped to both sizes) to the same place.
    void convert(const RgbaSurface& surface, const CRect& area);
    // Draws `area` (clipped to the picture) onto the device context `dc`
    // (an HDC) at the same place.
    void paint(void* dc, const CRect& area) const;

    // The pixel at (x, y) as 0x00RRGGBB, for tests.
    uint32_t pixel(int32_t x, int32_t y) const { return bgrx[static_cast<size_t>(y) * w + x]; }

private:
    int32_t w = 0;
    int32_t h = 0;
    std::vector<uint32_t> bgrx;
};

} // namespace tyx::gui
