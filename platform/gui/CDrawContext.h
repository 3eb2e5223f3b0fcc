// Drawing into an RGBA surface, clipped to a rectangle, plus the live
// mouse state (buttons, modifiers, cursor position) that the controls'
// blocking mouse loops read. Reference-counted: whoever creates one calls
// forget when done.
//
// Scale: callers speak in logical (100 %) pixels; the surface holds
// physical ones, `scale` percent of them (Scale.h). A rectangle lands at
// scaled(left), scaled(top) with scaled(width) x scaled(height), as the
// artwork is drawn; a bitmap is drawn from its picture at the scale, text
// with a font renderer made at it, a line of one logical pixel is that
// many physical ones wide; the mouse comes back in logical pixels.
#pragma once

#include "CColor.h"
#include "CFont.h"
#include "CRect.h"
#include "CReferenceCounter.h"
#include "RgbaSurface.h"

#include <cstdint>

class CBitmap;
class CFrame;
namespace tyx::gui {
class FontRenderer;
class WindowBackend;
} // namespace tyx::gui

class CDrawContext : public CReferenceCounter {
public:
    enum class BitmapMode {
        Opaque,
        ColorKey,
        AlphaBlend
    };

    // Draws into `surface` with `fonts` (null: no text); the mouse state is
    // read from `input` (null: no buttons, cursor at 0, 0). Nothing here is
    // owned.
    // The scale is the frame's (100 without one) until setScale.
    CDrawContext(tyx::gui::RgbaSurface* surface, tyx::gui::FontRenderer* fonts, tyx::gui::WindowBackend* input,
                 CFrame* frame = nullptr);

    int getScale() const { return percent; }
    // Also resets the clip rectangle.
    void setScale(int scalePercent);
    // A logical rectangle's physical pixels, and a physical point's logical one.
    CRect toPhysical(const CRect& rect) const;
    CPoint toLogical(const CPoint& point) const;

    CFrame* getFrame() const { return frame; }
    tyx::gui::RgbaSurface* getSurface() const { return surface; }
    tyx::gui::FontRenderer* getFontRenderer() const { return fonts; }

    // The button and modifier bit set held now (CButtonState.h). Right after
    // a press event, the first read answers the state of that press: the
    // event is handled at the next idle, and a quick click may already be
    // released by then; reads after the first follow the live state.
    int32_t getMouseButtons();
    void holdPressForFirstRead(int32_t buttons) { pressButtons = buttons; }
    // The cursor position now, in frame coordinates.
    void getMouseLocation(CPoint& where);

    // Everything drawn is cut to the clip rectangle and the surface.
    void setClipRect(const CRect& clip);
    // Logical: the smallest rectangle holding the physical clip.
    CRect getClipRect() const;
    void resetClipRect();

    void setFillColor(const CColor& color) { fillColor = color; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    void setFontColor(const CColor& color) { fontColor = color; }
    void setFont(CFont font) { this->font = font; }
    CColor getFillColor() const { return fillColor; }
    CColor getFrameColor() const { return frameColor; }
    CColor getFontColor() const { return fontColor; }
    CFont getFont() const { return font; }

    // Colours blend by their alpha over what is there.
    void fillRect(const CRect& rect); // fill colour, the whole rectangle
    void drawRect(const CRect& rect); // frame colour, 1 pixel inside the edges
    void moveTo(const CPoint& point) { pen = point; }
    void lineTo(const CPoint& point); // frame colour, both end points drawn
    // Text in the font colour, vertically centred in rect, cut to rect.
    void drawString(const char* utf8, const CRect& rect, CHoriTxtAlign align = kCenterText);
    // Logical pixels (the physical width at the scale, rounded up).
    int32_t getStringWidth(const char* utf8);
    // Where drawString starts a text of `width` pixels, all in one unit
    // (margin: `margin` pixels from a left or right edge).
    static int32_t textLeft(const CRect& rect, int32_t width, CHoriTxtAlign align, int32_t margin = kTextMargin);
    static constexpr int32_t kTextMargin = 2; // logical pixels between the text and a left or right edge
    // The baseline of text drawn in the physical rectangle `rect`.
    int32_t textBaseline(const CRect& rect);

    // The part of the bitmap at `offset` into `destination`; see CBitmap.
    void drawBitmap(const CBitmap& bitmap, const CRect& destination, const CPoint& offset, BitmapMode mode,
                    uint8_t alpha = 255);

private:
    // Physical rectangles, cut to the clip.
    void fillPhysical(const CRect& area, const CColor& color);

    int percent = 100;
    tyx::gui::RgbaSurface* surface;
    tyx::gui::FontRenderer* fonts;
    tyx::gui::WindowBackend* input;
    CFrame* frame;
    int32_t pressButtons = -1; // the press to answer at the next read, or -1
    CRect clip;                // physical
    CColor fillColor = kWhiteCColor;
    CColor frameColor = kBlackCColor;
    CColor fontColor = kBlackCColor;
    CFont font = kNormalFont;
    CPoint pen;
};
