// A picture for views to draw: decoded once (from a bitmap resource or PNG) into straight-alpha
// RGBA, shared by reference counting (remember/forget). A bitmap that could
// not be loaded (unknown id, damaged bytes) has zero size and draws
// nothing.
//
// Its size is the 100 % one. At 150 % and 200 % it draws from the picture of
// that scale: the resource's own (drawn sharp at the scale), loaded at its
// first use; where there is none (a bitmap made of pixels or PNG bytes, a
// resource without that scale or of another size) the 100 % picture
// enlarged, each physical pixel from the logical pixel it lies in.
#pragma once

#include "CPoint.h"
#include "CRect.h"
#include "CReferenceCounter.h"
#include "RgbaSurface.h"

#include <cstddef>
#include <cstdint>

class CDrawContext;

class CBitmap : public CReferenceCounter {
public:
    // The bitmap resource of this id (BitmapResource.h).
    explicit CBitmap(int32_t resourceId);
    // From PNG bytes in memory.
    CBitmap(const uint8_t* png, size_t size);
    // Of the given pixels, copied.
    explicit CBitmap(const tyx::gui::RgbaSurface& pixels);

    int32_t getWidth() const { return pixels.width(); }
    int32_t getHeight() const { return pixels.height(); }
    int32_t getResourceId() const { return resourceId; }
    bool isLoaded() const { return !pixels.isEmpty(); }
    const tyx::gui::RgbaSurface& getPixels() const { return pixels; }
    // The picture at a scale (Scale.h); the 100 % one for a percent that is no scale.
    const tyx::gui::RgbaSurface& getPixels(int percent) const;

    // PNG bytes into straight-alpha RGBA; false (and `out` untouched) when
    // they cannot be read.
    static bool decodePng(const uint8_t* png, size_t size, tyx::gui::RgbaSurface& out);

    // Draw the part of the bitmap starting at `offset` into `destination`
    // (the size of the part is the size of the destination, cut at the
    // bitmap's edge). draw is opaque (the alpha channel is ignored);
    // drawTransparent leaves out the key colour 255, 0, 255 and blends the
    // other pixels by their own alpha; drawAlphaBlend blends every pixel by
    // its alpha times alpha / 255.
    void draw(CDrawContext* context, const CRect& destination, const CPoint& offset = CPoint()) const;
    void drawTransparent(CDrawContext* context, const CRect& destination, const CPoint& offset = CPoint()) const;
    void drawAlphaBlend(CDrawContext* context, const CRect& destination, const CPoint& offset = CPoint(),
                        uint8_t alpha = 128) const;

private:
    int32_t resourceId = -1;
    tyx::gui::RgbaSurface pixels;
    // 150 % and 200 %, made at their first use.
    mutable tyx::gui::RgbaSurface scaledPixels[2];
};
