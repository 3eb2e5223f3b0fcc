/*
 * Gives views their default behaviour: paint the background, ignore the mouse and decline wheel,
 * keys and drops. Derived classes override what they need and reuse drawBackgroundFrom with their
 * own source point to pick a part of the bitmap. The dirty flag links changes to drawing: the
 * setters here raise it, while draw and update clear it.
 */
#include "CView.h"

#include "CBitmap.h"
#include "CFrame.h"

#include <cstring>

CView::CView(const CRect& size) : size(size), mouseableArea(size) {}

CView::~CView()
{
    // Gives back the reference taken in setBackground.
    if (background) background->forget();
}

void CView::drawBackgroundFrom(CDrawContext* context, const CPoint& source) const
{
    if (!background) return;
    if (transparency)
        background->drawTransparent(context, size, source);
    else
        background->draw(context, size, source);
}

void CView::draw(CDrawContext* context)
{
    drawBackgroundFrom(context, CPoint());
    setDirty(false);
}

void CView::mouse(CDrawContext* context, CPoint& where, int32_t buttons) { (void)context, (void)where, (void)buttons; }

bool CView::onWheel(CDrawContext* context, const CPoint& where, float distance)
{
    return (void)context, (void)where, (void)distance, false;
}

bool CView::onWheel(CDrawContext* context, const CPoint& where, CMouseWheelAxis axis, float distance)
{
    (void)axis;
    // The axis is dropped, so a view overriding only the simpler overload receives turns of either
    // axis.
    return onWheel(context, where, distance);
}

int32_t CView::onKeyDown(CKeyCode& key) { return (void)key, kKeyNotHandled; }
int32_t CView::onKeyUp(CKeyCode& key) { return (void)key, kKeyNotHandled; }

bool CView::onDrop(CDragContainer* drag, const CPoint& where) { return (void)drag, (void)where, false; }

void CView::update(CDrawContext* context)
{
    (void)context;
    if (!isDirty()) return;
    // The redraw goes through the frame for this rectangle, not straight to draw; a view outside a
    // frame is only marked clean.
    if (frame) frame->redrawArea(size);
    setDirty(false);
}

bool CView::isWindowClosed() const { return frame && frame->isClosed(); }

bool CView::isTypeOf(const char* className) const { return className && std::strcmp(className, "CView") == 0; }

void CView::setViewSize(const CRect& rect)
{
    size = rect;
    // Replaces any area set earlier with setMouseableArea, so a special click area has to be set
    // again after a resize.
    mouseableArea = rect;
    setDirty(true);
}

void CView::setBackground(CBitmap* bitmap)
{
    // The new bitmap is retained before the old one is released; when both are the same object,
    // the reverse order could delete it.
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
    setDirty(true);
}
