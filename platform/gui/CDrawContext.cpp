/*
 * Draws rectangles, lines, text and bitmaps into an RGBA surface. Each drawing call turns its
 * logical coordinates into physical pixels, cuts them to the clip and only then touches the
 * surface. Fills, edges and lines all end in one clipped fill; text and the two blended bitmap
 * modes share its per-pixel blend. The clip is held in physical pixels and starts from the
 * surface's bounds, so the pixel loops need no bounds test against the surface. A scale change
 * resets the clip, so set the scale first.
 */
#include "CDrawContext.h"

#include "CFrame.h"

#include "CBitmap.h"
#include "FontRenderer.h"
#include "Scale.h"
#include "WindowBackend.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

// Straight-alpha "over": the colour weighted by a (0..255), rounded.
inline uint8_t mix(uint8_t source, uint8_t destination, uint32_t a)
{
    // Adding 127 rounds to the nearest value: 200 over 100 at a = 128 is (25600 + 12700 + 127) /
    // 255 = 150.
    return static_cast<uint8_t>((source * a + destination * (255u - a) + 127u) / 255u);
}

// Reads only three bytes of s, so callers may pass a bare colour; the weight comes from a alone,
// which must stay within 0..255 or 255u - a wraps.
inline void blendOver(uint8_t* d, const uint8_t* s, uint32_t a)
{
    if (a == 0) return;
    if (a == 255) {
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
        return;
    }
    d[0] = mix(s[0], d[0], a);
    d[1] = mix(s[1], d[1], a);
    d[2] = mix(s[2], d[2], a);
    // The result covers at least as much as either layer and cannot pass 255: 128 over 128 gives
    // 128 + 64 = 192.
    d[3] = static_cast<uint8_t>(a + (d[3] * (255u - a) + 127u) / 255u);
}

// The rows of the three bitmap modes, each a loop of its own (the mode is
// chosen once per bitmap, not per pixel). Opaque rows are whole words with
// the alpha byte set.
constexpr uint32_t kAlphaBits = std::endian::native == std::endian::little ? 0xff000000u : 0x000000ffu;

void opaqueRow(uint8_t* d, const uint8_t* s, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        uint32_t pixel;
        // memcpy rather than a pointer cast, because the byte rows promise neither word alignment
        // nor a uint32_t object.
        std::memcpy(&pixel, s + 4 * i, 4);
        pixel |= kAlphaBits;
        std::memcpy(d + 4 * i, &pixel, 4);
    }
}

// A pixel in the key colour is skipped whatever its alpha; the others still blend by their own
// alpha.
void colorKeyRow(uint8_t* d, const uint8_t* s, int32_t count)
{
    for (int32_t i = 0; i < count; ++i, d += 4, s += 4)
        if (s[0] != kColorKey.red || s[1] != kColorKey.green || s[2] != kColorKey.blue) blendOver(d, s, s[3]);
}

// The two alphas multiply: 128 with 128 gives 64, while 255 leaves the picture's alpha as it is.
void alphaBlendRow(uint8_t* d, const uint8_t* s, int32_t count, uint8_t alpha)
{
    for (int32_t i = 0; i < count; ++i, d += 4, s += 4)
        blendOver(d, s, (s[3] * static_cast<uint32_t>(alpha) + 127u) / 255u);
}

} // namespace

CDrawContext::CDrawContext(tyx::gui::RgbaSurface* surface, tyx::gui::FontRenderer* fonts,
                           tyx::gui::WindowBackend* input, CFrame* frame)
    : surface(surface), fonts(fonts), input(input), frame(frame)
{
    percent = frame ? frame->getScale() : 100;
    resetClipRect();
}

void CDrawContext::setScale(int scalePercent)
{
    percent = tyx::gui::isScale(scalePercent) ? scalePercent : 100;
    resetClipRect();
}

// The right and bottom edges come from the scaled size, not from scaling rect.right and
// rect.bottom, so equal logical sizes stay equal in physical pixels wherever the rectangle lies.
CRect CDrawContext::toPhysical(const CRect& rect) const
{
    using tyx::gui::scaled;
    if (percent == 100) return rect;
    const int32_t left = scaled(rect.left, percent), top = scaled(rect.top, percent);
    return CRect(left, top, left + scaled(rect.width(), percent), top + scaled(rect.height(), percent));
}

CPoint CDrawContext::toLogical(const CPoint& point) const
{
    return CPoint(tyx::gui::unscaled(point.h, percent), tyx::gui::unscaled(point.v, percent));
}

CRect CDrawContext::getClipRect() const
{
    using tyx::gui::unscaled;
    // Rounding outwards would turn an empty clip into a rectangle one pixel wide, so it is
    // answered first.
    if (clip.isEmpty()) return CRect();
    // unscaled rounds down, so negating before and after rounds up: at 150 % a right edge of 100
    // becomes 67, not 66.
    return CRect(unscaled(clip.left, percent), unscaled(clip.top, percent), -unscaled(-clip.right, percent),
                 -unscaled(-clip.bottom, percent));
}

int32_t CDrawContext::getMouseButtons()
{
    // Tested before the held press and the backend: this context keeps the backend pointer it was
    // made with, even after the frame has let go of it.
    if (frame && frame->isClosed()) return 0; // the window went during the press: released
    if (pressButtons >= 0) {
        const int32_t press = pressButtons;
        pressButtons = -1;
        return press;
    }
    return input ? input->pointer().buttons : 0;
}

void CDrawContext::getMouseLocation(CPoint& where)
{
    if (frame && frame->isClosed()) return; // where it was last read
    where = input ? toLogical(input->pointer().where) : CPoint();
}

// Without a surface the clip is empty.
void CDrawContext::resetClipRect() { clip = surface ? CRect(0, 0, surface->width(), surface->height()) : CRect(); }

void CDrawContext::setClipRect(const CRect& rect)
{
    // Starting from the whole surface makes a new clip replace the last one instead of narrowing
    // it.
    resetClipRect();
    clip = clip.intersection(toPhysical(rect));
}

void CDrawContext::fillPhysical(const CRect& rect, const CColor& color)
{
    if (!surface) return;
    const CRect area = rect.intersection(clip);
    const uint8_t rgb[3] = {color.red, color.green, color.blue};
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
            blendOver(surface->pixel(x, y), rgb, color.alpha);
}

void CDrawContext::fillRect(const CRect& rect) { fillPhysical(toPhysical(rect), fillColor); }

// The four edges, each pixel once (a thin rectangle's edges meet, not overlap).
void CDrawContext::drawRect(const CRect& rect)
{
    if (rect.isEmpty()) return;
    const CRect r = toPhysical(rect);
    const int32_t line = tyx::gui::scaled(1, percent);
    const int32_t topEnd = std::min(r.bottom, r.top + line), bottomStart = std::max(topEnd, r.bottom - line);
    const int32_t leftEnd = std::min(r.right, r.left + line), rightStart = std::max(leftEnd, r.right - line);
    fillPhysical(CRect(r.left, r.top, r.right, topEnd), frameColor);
    fillPhysical(CRect(r.left, bottomStart, r.right, r.bottom), frameColor);
    fillPhysical(CRect(r.left, topEnd, leftEnd, bottomStart), frameColor);
    fillPhysical(CRect(rightStart, topEnd, r.right, bottomStart), frameColor);
}

void CDrawContext::lineTo(const CPoint& to)
{
    // Bresenham; every pixel of the line once, both ends included.
    int32_t x = pen.h, y = pen.v;
    const int32_t dx = std::abs(to.h - x), dy = -std::abs(to.v - y);
    const int32_t sx = x < to.h ? 1 : -1, sy = y < to.v ? 1 : -1;
    int32_t error = dx + dy;
    for (;;) {
        // The steps are logical pixels; each one is filled as a scaled square.
        fillPhysical(toPhysical(CRect(x, y, x + 1, y + 1)), frameColor);
        if (x == to.h && y == to.v) break;
        const int32_t twice = 2 * error;
        // Both tests use the error from before the step, and both may pass, which moves
        // diagonally. From (0, 0) to (2, 1) the error starts at 1 and the line visits (0, 0), (1,
        // 1) and (2, 1).
        if (twice >= dy) error += dy, x += sx;
        if (twice <= dx) error += dx, y += sy;
    }
    pen = to;
}

int32_t CDrawContext::getStringWidth(const char* utf8)
{
    const int32_t physical = fonts ? fonts->stringWidth(font, utf8) : 0;
    // Rounded up so that a rectangle of this logical width is not narrower than the text.
    return -tyx::gui::unscaled(-physical, percent);
}

int32_t CDrawContext::textLeft(const CRect& rect, int32_t width, CHoriTxtAlign align, int32_t margin)
{
    switch (align) {
    case kLeftText: return rect.left + margin;
    case kRightText: return rect.right - margin - width;
    case kCenterText: break;
    }
    // The margin plays no part here. Text wider than the rectangle starts left of it: width 10 and
    // text 30 give left - 10.
    return rect.left + (rect.width() - width) / 2;
}

int32_t CDrawContext::textBaseline(const CRect& rect)
{
    if (!fonts) return rect.top;
    const int32_t ascent = fonts->ascent(font), descent = fonts->descent(font);
    // Centres the ascent and descent together: height 20, ascent 11 and descent 3 put the baseline
    // 3 + 11 = 14 below the top.
    return rect.top + (rect.height() - (ascent + descent)) / 2 + ascent;
}

void CDrawContext::drawString(const char* utf8, const CRect& rect, CHoriTxtAlign align)
{
    if (!fonts || !utf8 || !surface) return;
    const CRect saved = clip;
    const CRect physical = toPhysical(rect);
    clip = clip.intersection(physical);
    // Measured before the loop, which moves utf8 along as it decodes.
    int32_t penX = textLeft(physical, fonts->stringWidth(font, utf8), align, tyx::gui::scaled(kTextMargin, percent));
    const int32_t baseline = textBaseline(physical);
    while (*utf8) {
        const auto* g = fonts->glyph(font, tyx::gui::nextCodepoint(utf8));
        if (!g) continue;
        for (int32_t gy = 0; gy < g->height; ++gy) {
            const int32_t y = baseline + g->top + gy;
            for (int32_t gx = 0; gx < g->width; ++gx) {
                const uint32_t coverage = g->coverage[static_cast<size_t>(gy) * g->width + gx];
                if (coverage == 0) continue;
                const int32_t x = penX + g->left + gx;
                if (!clip.pointInside(CPoint(x, y))) continue;
                const uint8_t rgb[3] = {fontColor.red, fontColor.green, fontColor.blue};
                // Glyph coverage and the font colour's alpha multiply into one weight.
                blendOver(surface->pixel(x, y), rgb, (coverage * fontColor.alpha + 127u) / 255u);
            }
        }
        penX += g->advance;
    }
    clip = saved;
}

void CDrawContext::drawBitmap(const CBitmap& bitmap, const CRect& destination, const CPoint& offset, BitmapMode mode,
                              uint8_t alpha)
{
    if (!surface || !bitmap.isLoaded()) return;
    const tyx::gui::RgbaSurface& source = bitmap.getPixels(percent);
    // The offset into the picture at the scale: in proportion to its size,
    // so the frames of a film strip (each scaled(frameHeight) high) start
    // where they were drawn.
    const auto proportional = [](int32_t at, int32_t scaledSize, int32_t size) {
        // Rounds to the nearest pixel, in 64 bits so the product cannot overflow: offset 15 in a
        // picture 30 high, drawn 45 high, gives 1380 / 60 = 23.
        return size > 0 ? static_cast<int32_t>((2 * static_cast<int64_t>(at) * scaledSize + size) / (2 * size)) : at;
    };
    const CPoint from(proportional(offset.h, source.width(), bitmap.getWidth()),
                      proportional(offset.v, source.height(), bitmap.getHeight()));
    const CRect to = toPhysical(destination);
    // The destination pixel (x, y) shows the source pixel (x - shift.h, y - shift.v).
    const CPoint shift(to.left - from.h, to.top - from.v);
    const CRect sourceInDestination = CRect(0, 0, source.width(), source.height()).offset(shift.h, shift.v);
    // The last cut keeps reads inside the picture: a destination larger than what remains of it is
    // left untouched there, neither tiled nor stretched.
    const CRect area = to.intersection(clip).intersection(sourceInDestination);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        uint8_t* d = surface->pixel(area.left, y);
        const uint8_t* s = source.pixel(area.left - shift.h, y - shift.v);
        switch (mode) {
        case BitmapMode::Opaque: opaqueRow(d, s, area.width()); break;
        case BitmapMode::ColorKey: colorKeyRow(d, s, area.width()); break;
        case BitmapMode::AlphaBlend: alphaBlendRow(d, s, area.width(), alpha); break;
        }
    }
}
