/*
 * Hands the mouse handling to the toolkit switch with freshly read button and modifier state;
 * without a context there is nothing to read, and the click is dropped.
 */
#include "TyxSwitch.h"

#include "CDrawContext.h"

TyxSwitch::TyxSwitch(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                     int32_t heightOfOneImage, int32_t iMaxPositions, CBitmap* background, const CPoint& offset)
    : CHorizontalSwitch(size, listener, tag, subPixmaps, heightOfOneImage, iMaxPositions, background, offset)
{}

TyxSwitch::~TyxSwitch() = default;

void TyxSwitch::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    (void)buttons;
    if (!context) return;
    CHorizontalSwitch::mouse(context, where, context->getMouseButtons());
}
