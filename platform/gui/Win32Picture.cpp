#include "Win32Picture.h"

#include "Win32Api.h"

namespace tyx::gui {

void Win32Picture::prepare(int32_t width, int32_t height)
{
    w = width > 0 && height > 0 ? width : 0;
    h = w ? height : 0;
    bgrx.assign(static_cast<size_t>(w) * h, 0u);
    if (!w) bgrx.shrink_to_fit();
}

void Win32Picture::convert(const RgbaSurface& surface, const CRect& area)
{
    const CRect clip =
        area.intersection(CRect(0, 0, w, h)).intersection(CRect(0, 0, surface.width(), surface.height()));
    for (int32_t y = clip.top; y < clip.bottom; ++y) {
        const uint8_t* from = surface.pixel(clip.left, y);
        uint32_t* to = bgrx.data() + static_cast<size_t>(y) * w + clip.left;
        for (int32_t x = clip.left; x < clip.right; ++x, from += 4)
            *to++ = static_cast<uint32_t>(from[0]) << 16 | static_cast<uint32_t>(from[1]) << 8 | from[2];
    }
}

void Win32Picture::paint(void* dc, const CRect& area) const
{
    const CRect clip = area.intersection(CRect(0, 0, w, h));
    if (!dc || clip.isEmpty()) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Only the area's rows are handed over, as a top-down DIB of their own
    // whose first line is line clip.top: drawn whole, its origin cannot be
    // misread (the bottom-up rules of ySrc do not come into play).
    const uint32_t* rows = bgrx.data() + static_cast<size_t>(clip.top) * w;
    info.bmiHeader.biHeight = -clip.height();
    SetDIBitsToDevice(static_cast<HDC>(dc), clip.left, clip.top, static_cast<DWORD>(clip.width()),
                      static_cast<DWORD>(clip.height()), clip.left, 0, 0, static_cast<UINT>(clip.height()), rows, &info,
                      DIB_RGB_COLORS);
}

} // namespace tyx::gui
