/*
 * Sends wheel turns to the modal view if there is one, otherwise to the view under the cursor,
 * whose position is read afresh.
 */
#include "MyFrame.h"

#include "CDrawContext.h"

MyFrame::MyFrame(const CRect& size, void* systemWindow, tyx::gui::FrameOwner* editor)
    : CFrame(size, systemWindow, editor)
{}

MyFrame::~MyFrame() = default;

bool MyFrame::onWheel(CDrawContext* context, const CPoint& where, CMouseWheelAxis axis, float distance)
{
    (void)where;
    // Created only when the caller passes none, and only that one is released at the end.
    CDrawContext* own = context ? nullptr : createDrawContext();
    CDrawContext* used = context ? context : own;
    CPoint cursor;
    used->getMouseLocation(cursor);
    CView* target = getModalView() ? getModalView() : getViewAt(cursor);
    const bool handled = target ? target->onWheel(used, cursor, axis, distance) : false;
    if (own) own->forget();
    return handled;
}
