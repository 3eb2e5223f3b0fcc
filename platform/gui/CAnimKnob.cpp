/*
 * Turns the knob's value into a frame of a vertical strip and draws it by moving the background
 * offset down by whole frames. The index is worked out afresh at each draw, so it follows changes
 * of value or range.
 */
#include "CAnimKnob.h"

#include <cstring>

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                     int32_t heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CKnob(size, listener, tag, background, nullptr, offset),
      subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage)
{}

int32_t CAnimKnob::frameIndex() const
{
    const int32_t last = subPixmaps - 1;
    const float range = maxValue - minValue;
    if (last <= 0 || range == 0.0f) return 0;
    const float fraction = (value - minValue) / range;
    // Negated so that NaN also gives frame 0 and never reaches the integer cast.
    if (!(fraction > 0.0f)) return 0;
    if (fraction >= 1.0f) return last;
    // Frame k from the single-precision k / (n - 1) on: the product is only
    // a first guess, corrected where it rounds across a boundary.
    const auto boundary = [last](int32_t k) { return static_cast<float>(k) / static_cast<float>(last); };
    int32_t k = static_cast<int32_t>(fraction * static_cast<float>(last));
    // The maximum has already returned, so a product rounded up to last must not show the last
    // frame.
    if (k > last - 1) k = last - 1;
    while (k < last - 1 && fraction >= boundary(k + 1))
        ++k;
    while (k > 0 && fraction < boundary(k))
        --k;
    return k;
}

void CAnimKnob::draw(CDrawContext* context)
{
    drawBackgroundFrom(context, CPoint(offset.h, offset.v + frameIndex() * heightOfOneImage));
    setDirty(false);
}

bool CAnimKnob::isTypeOf(const char* className) const
{
    return (className && std::strcmp(className, "CAnimKnob") == 0) || CKnob::isTypeOf(className);
}
