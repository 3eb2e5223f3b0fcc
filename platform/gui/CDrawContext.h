// Drawing into an RGBA surface, clipped to a rectangle, plus the live
// mouse state (buttons, modifiers, cursor position) that the controls'
// blocking mouse loops read. Reference-counted: whoever creates one calls
// forget when done.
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
    CDrawContext(tyx::gui::RgbaSurface* surface, tyx::gui::FontRenderer* fonts, tyx::gui::WindowBackend* input,
                 CFrame* frame = nullptr);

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
    CRect getClipRect() const { return clip; }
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
    int32_t getStringWidth(const char* utf8);
    // Where drawString starts a text of `width` pixels, and its baseline.
    static int32_t textLeft(const CRect& rect, int32_t width, CHoriTxtAlign align);
    int32_t textBaseline(const CRect& rect);

    // The part of the bitmap at `offset` into `destination`; see CBitmap.
    void drawBitmap(const CBitmap& bitmap, const CRect& destination, const CPoint& offset, BitmapMode mode,
                    uint8_t alpha = 255);

private:
    void blendPixel(int32_t x, int32_t y, const CColor& color);

    tyx::gui::RgbaSurface* surface;
    tyx::gui::FontRenderer* fonts;
    tyx::gui::WindowBackend* input;
    CFrame* frame;
    int32_t pressButtons = -1; // the press to answer at the next read, or -1
    CRect clip;
    CColor fillColor = kWhiteCColor;
    CColor frameColor = kBlackCColor;
    CColor fontColor = kBlackCColor;
    CFont font = kNormalFont;
    CPoint pen;
};
