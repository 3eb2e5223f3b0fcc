/*
 * Shows a value as one picture out of a strip and handles no mouse input of its own. draw asks
 * frameIndex for the frame and shifts the bitmap's origin down by that many frame heights.
 */
#include "CMovieBitmap.h"

#include <cstring>

CMovieBitmap::CMovieBitmap(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                           int32_t heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background),
      subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage),
      offset(offset)
{}

int32_t CMovieBitmap::frameIndex() const
{
    const int32_t last = subPixmaps - 1;
    const float range = maxValue - minValue;
    // With a single frame there is nothing to choose, and an empty range would divide by zero
    // below.
    if (last <= 0 || range == 0.0f) return 0;
    float fraction = (value - minValue) / range;
    if (!(fraction > 0.0f)) return 0; // at or below the minimum, and NaN
    if (fraction > 1.0f) fraction = 1.0f;
    // With 11 frames a fraction of 0.26 gives 2.6 + 0.5 = 3.1, so frame 3.
    const auto k = static_cast<int32_t>(fraction * static_cast<float>(last) + 0.5f);
    return k < last ? k : last;
}

void CMovieBitmap::draw(CDrawContext* context)
{
    drawBackgroundFrom(context, CPoint(offset.h, offset.v + frameIndex() * heightOfOneImage));
    setDirty(false);
}

bool CMovieBitmap::isTypeOf(const char* className) const
{
    return (className && std::strcmp(className, "CMovieBitmap") == 0) || CControl::isTypeOf(className);
}
