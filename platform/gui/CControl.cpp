/*
 * Keeps a control's value apart from the value last drawn and passes user changes on: gestures to
 * the editor through the frame, new values to the listener, and neither once the frame has closed.
 */
#include "CControl.h"

#include "CFrame.h"
#include "FrameOwner.h"

#include <cmath>
#include <cstring>

CControl::CControl(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag)
{
    if (background) setBackground(background);
    CView::setDirty(false);
}

void CControl::bounceValue()
{
    // NaN fails both comparisons below, so without this line it would stay in the value.
    if (std::isnan(value)) value = minValue;
    if (value > maxValue) value = maxValue;
    // Tested last, so the minimum wins if it lies above the maximum.
    if (value < minValue) value = minValue;
}

void CControl::setDirty(bool dirty)
{
    CView::setDirty(dirty);
    if (!dirty) oldValue = value;
}

bool CControl::isDirty() const { return CView::isDirty() || value != oldValue; }

void CControl::beginEdit()
{
    if (frame && frame->getEditor()) frame->getEditor()->beginEdit(tag);
}

void CControl::endEdit()
{
    if (frame && frame->getEditor()) frame->getEditor()->endEdit(tag);
}

void CControl::notifyListener()
{
    if (listener && !isWindowClosed()) listener->valueChanged(this);
}

bool CControl::doIdleStuff() { return frame ? frame->doIdleStuff() : false; }

bool CControl::isTypeOf(const char* className) const
{
    return (className && std::strcmp(className, "CControl") == 0) || CView::isTypeOf(className);
}
