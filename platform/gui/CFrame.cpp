/*
 * Routes window events to the views and keeps the window's picture up to date. An idle hands
 * queued events to the mouse, wheel and key handlers, then repaints dirty areas into the surface
 * and presents the changed rectangles. Damage is tracked twice: pendingRedraw in logical pixels
 * still to be drawn, pendingShow in physical pixels drawn but not yet presented. A handler may
 * close the frame while its event is still running, so code that calls out to views or the editor
 * checks closed or backend again afterwards.
 */
#include "CFrame.h"

#include "CBitmap.h"
#include "CDrawContext.h"
#include "CTextEdit.h"
#include "FrameOwner.h"
#include "Scale.h"
#include "WindowBackend.h"

#include <algorithm>
#include <cstring>

namespace {
// The redraw comes after the event loop, so a limit keeps a steady stream of events from holding
// it up.
constexpr int32_t kMaxEventsPerIdle = 64; // the rest waits for the next idle
} // namespace

// The surface and fonts are built from percent, which works because percent is declared before
// them in the class; members are initialised in declaration order.
CFrame::CFrame(const CRect& size, void* systemWindow, tyx::gui::FrameOwner* editor)
    : CView(size),
      editor(editor),
      percent(editor && tyx::gui::isScale(editor->scale()) ? editor->scale() : 100),
      parentWindow(systemWindow),
      surface(tyx::gui::scaled(size.width(), percent), tyx::gui::scaled(size.height(), percent)),
      fonts(percent)
{
    frame = this;
    tyx::gui::WindowBackend* windows = editor ? editor->getWindowBackend() : nullptr;
    // If the window does not open, backend stays null and the frame still draws into its surface,
    // only without input or presenting.
    if (windows && windows->open(systemWindow, surface.width(), surface.height())) backend = windows;
    CView::setDirty(true); // everything is drawn at the first idle
}

CFrame::~CFrame()
{
    close();
    // Done while views is still filled, because isChild needs it: a modal view that is also a
    // child is detached in the loop below, and gives up one reference here and one there.
    if (CView* modal = modalView) {
        modalView = nullptr;
        if (!isChild(modal)) modal->attached(nullptr);
        modal->forget();
    }
    std::vector<CView*> owned;
    // With the list emptied first, a view that calls back while being detached finds no children,
    // rather than ones already forgotten.
    owned.swap(views);
    for (CView* view : owned) {
        view->attached(nullptr);
        view->forget();
    }
}

void CFrame::close()
{
    if (closed) return;
    // Set before anything is called, so a nested close returns at once.
    closed = true;
    if (CView* edited = focusView) {
        // Cleared before cancelEditing, so a setFocusView(nullptr) made from there does nothing.
        focusView = nullptr; // what was typed and not committed is dropped
        if (auto* edit = dynamic_cast<CTextEdit*>(edited)) edit->cancelEditing();
    }
    if (backend) {
        // Focus and popup are given up while the window still exists.
        backend->setKeyboardFocus(false);
        backend->closePopup();
        backend->close();
    }
    backend = nullptr;
    editor = nullptr;
}

bool CFrame::addView(CView* view)
{
    // On refusal the reference stays with the caller.
    if (!view || view == this || isChild(view)) return false;
    views.push_back(view);
    view->attached(this);
    pendingRedraw = pendingRedraw.unite(view->getViewSize());
    return true;
}

bool CFrame::removeView(CView* view, bool withForget)
{
    const auto found = std::find(views.begin(), views.end(), view);
    if (found == views.end()) return false;
    // Taken off the list before any callback, so isChild already answers false while the view
    // loses focus and is detached.
    views.erase(found);
    if (focusView == view) setFocusView(nullptr);
    if (modalView == view) modalView = nullptr;
    // The rectangle is read before forget, which may destroy the view.
    pendingRedraw = pendingRedraw.unite(view->getViewSize());
    view->attached(nullptr);
    if (withForget) view->forget();
    return true;
}

bool CFrame::isChild(const CView* view) const { return std::find(views.begin(), views.end(), view) != views.end(); }

CView* CFrame::getView(int32_t index) const
{
    return index >= 0 && index < getNbViews() ? views[static_cast<size_t>(index)] : nullptr;
}

CView* CFrame::getViewAt(const CPoint& where, bool deep) const
{
    (void)deep; // views hold no views of their own
    // Searched backwards because later views lie on top.
    for (auto view = views.rbegin(); view != views.rend(); ++view)
        if ((*view)->getMouseableArea().pointInside(where)) return *view;
    return nullptr;
}

void CFrame::getCurrentLocation(CPoint& where)
{
    const CPoint physical = backend ? backend->pointer().where : CPoint();
    where = CPoint(tyx::gui::unscaled(physical.h, percent), tyx::gui::unscaled(physical.v, percent));
}

CView* CFrame::getCurrentView()
{
    if (modalView) return modalView;
    CPoint where;
    getCurrentLocation(where);
    return getViewAt(where);
}

bool CFrame::setModalView(CView* view)
{
    // An open modal view must be closed with null first, even to set the same view again.
    if (view && modalView) return false;
    if (!view) {
        if (modalView) {
            pendingRedraw = pendingRedraw.unite(modalView->getViewSize());
            // A modal view that is also a child stays attached, as it remains in the frame.
            if (!isChild(modalView)) modalView->attached(nullptr);
        }
        modalView = nullptr;
        return true;
    }
    modalView = view;
    if (!isChild(view)) view->attached(this);
    pendingRedraw = pendingRedraw.unite(view->getViewSize());
    return true;
}

void CFrame::setFocusView(CView* view)
{
    if (view == focusView) return;
    CView* old = focusView;
    // Switched before looseFocus, so a call back into setFocusView sees the new state.
    focusView = view;
    if (auto* edit = dynamic_cast<CTextEdit*>(old)) edit->looseFocus();
    // looseFocus may have moved the focus on or closed the frame; the backend is told only if this
    // change still stands.
    if (backend && focusView == view) backend->setKeyboardFocus(view != nullptr);
}

void CFrame::setDirty(bool dirty) { CView::setDirty(dirty); }

void CFrame::draw(CDrawContext* context)
{
    (void)context;
    redrawArea(size);
}

void CFrame::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    // Reading through the context uses up the held press; dispatch passes the buttons itself, so
    // the view's own first read still gets it.
    if (buttons == kReadButtons) buttons = context ? context->getMouseButtons() : 0;
    // A click elsewhere ends text editing (the text is kept).
    if (focusView && !focusView->getMouseableArea().pointInside(where)) setFocusView(nullptr);
    if (modalView) {
        // A click outside the modal view is swallowed and reaches neither the views below nor the
        // editor.
        if (modalView->getMouseableArea().pointInside(where)) modalView->mouse(context, where, buttons);
        return;
    }
    if (CView* view = getViewAt(where))
        view->mouse(context, where, buttons);
    else if (editor)
        editor->onEmptyClick(context, where, buttons);
}

bool CFrame::onWheel(CDrawContext* context, const CPoint& where, float distance)
{
    return onWheel(context, where, kMouseWheelAxisY, distance);
}

bool CFrame::onWheel(CDrawContext* context, const CPoint& where, CMouseWheelAxis axis, float distance)
{
    // Unlike a click, the wheel reaches the modal view even when the position lies outside it.
    CView* target = modalView ? modalView : getViewAt(where);
    return target ? target->onWheel(context, where, axis, distance) : false;
}

int32_t CFrame::onKeyDown(CKeyCode& key)
{
    // Without a focus view, getCurrentView prefers the modal view to the one under the cursor.
    CView* target = focusView ? focusView : getCurrentView();
    return target ? target->onKeyDown(key) : kKeyNotHandled;
}

int32_t CFrame::onKeyUp(CKeyCode& key)
{
    CView* target = focusView ? focusView : getCurrentView();
    return target ? target->onKeyUp(key) : kKeyNotHandled;
}

bool CFrame::onDrop(CDragContainer* drag, const CPoint& where)
{
    CView* target = modalView ? modalView : getViewAt(where);
    return target ? target->onDrop(drag, where) : false;
}

void CFrame::idle()
{
    if (closed) return;
    // An idle called from a control's mouse loop finds dispatching set and skips to the redraw, so
    // no second event starts inside the first.
    if (!dispatching && backend) {
        // An event may end in the editor's close (a host call made by a
        // control's mouse loop): the frame stays alive until it returns.
        remember();
        dispatching = true;
        tyx::gui::WindowEvent event;
        // closed is tested before backend is used, because close sets backend to null.
        for (int32_t i = 0; i < kMaxEventsPerIdle && !closed && backend->nextEvent(event); ++i)
            dispatch(event);
        dispatching = false;
        // Copied before forget, which may drop the last reference and destroy the frame with its
        // members.
        const bool gone = closed;
        forget();
        if (gone) return;
    }
    redrawDirty();
}

void CFrame::dispatch(const tyx::gui::WindowEvent& event)
{
    using Type = tyx::gui::WindowEvent::Type;
    if (event.type == Type::Expose) {
        // The surface still holds the picture, so an exposed area is only presented again, not
        // redrawn; it is already in physical pixels.
        pendingShow.add(event.area);
        return;
    }
    CDrawContext* context = createDrawContext();
    CPoint where = context->toLogical(event.where);
    CKeyCode key = event.key;
    switch (event.type) {
    case Type::MouseDown:
        context->holdPressForFirstRead(event.buttons);
        mouse(context, where, event.buttons);
        break;
    case Type::Wheel: onWheel(context, where, event.distance); break;
    case Type::KeyDown: onKeyDown(key); break;
    case Type::KeyUp: onKeyUp(key); break;
    default: break;
    }
    context->forget();
}

// Each dirty view is redrawn over its own rectangle (with what lies under and
// over it there), so that two changes far apart, such as the meter and the
// display, do not redraw everything between them; what was drawn goes to
// the screen in one present, as the short list of its rectangles.
void CFrame::redrawDirty()
{
    if (closed) return;
    if (CView::isDirty()) pendingRedraw = pendingRedraw.unite(size);
    // Cleared before drawing, so a request made by a view while it draws is kept for the next
    // idle; pendingRedraw is emptied early for the same reason.
    CView::setDirty(false);
    if (!pendingRedraw.isEmpty()) {
        const CRect area = pendingRedraw;
        pendingRedraw = CRect();
        redrawArea(area, false);
    }
    for (CView* view : views)
        if (view->isDirty()) redrawArea(view->getViewSize(), false);
    if (modalView && modalView->isDirty()) redrawArea(modalView->getViewSize(), false);
    if (!pendingShow.isEmpty()) showPending();
}

void CFrame::redrawArea(const CRect& area, bool showNow)
{
    const CRect clip = area.intersection(CRect(0, 0, size.width(), size.height()));
    CDrawContext context(&surface, &fonts, backend, this);
    context.setClipRect(clip);
    if (!clip.isEmpty()) {
        if (background)
            background->draw(&context, CRect(0, 0, size.width(), size.height()));
        else {
            context.setFillColor(kBlackCColor);
            context.fillRect(clip);
        }
    }
    // Views lying wholly in the area are up to date afterwards; a view cut
    // by the area keeps its dirty state for its own redraw.
    const auto drawView = [&](CView* view) {
        const CRect& rect = view->getViewSize();
        if (rect.rectOverlap(clip)) {
            // Set anew for each view, since the one before may have changed the clip.
            context.setClipRect(clip);
            view->draw(&context);
        }
        // True when area contains rect. The test uses area, not clip: a view reaching past the
        // frame's edge would otherwise stay dirty and be redrawn at every idle.
        if (area.unite(rect) == area) view->setDirty(false);
    };
    for (CView* view : views)
        drawView(view);
    if (modalView) drawView(modalView);
    pendingShow.add(context.toPhysical(clip));
    if (showNow) showPending();
}

void CFrame::showPending()
{
    const CRect all(0, 0, surface.width(), surface.height());
    tyx::gui::DirtyRectangles shown;
    // Exposed areas arrive as the window reports them, so they are cut to the surface here.
    for (const CRect& area : pendingShow)
        shown.add(area.intersection(all));
    // Emptied even without a backend, or the list would keep growing in a frame without a window.
    pendingShow.clear();
    if (backend && !shown.isEmpty()) backend->presentAreas(surface, shown);
}

CDrawContext* CFrame::createDrawContext() { return new CDrawContext(&surface, &fonts, backend, this); }

void* CFrame::getSystemWindow() const { return backend ? backend->nativeWindow() : nullptr; }

bool CFrame::isWindowOpen() const { return backend && backend->isOpen(); }

bool CFrame::doIdleStuff()
{
    if (closed) return false;
    // A local copy, because close sets editor to null during the call.
    if (tyx::gui::FrameOwner* owner = editor) {
        owner->doIdleStuff(); // may close the editor, and this frame with it
        // closed comes first, so the owner is not asked again once the frame has closed.
        return !closed && owner->isInputAlive();
    }
    return backend ? backend->pause(tyx::gui::FrameOwner::kLoopSleep) : false;
}

bool CFrame::isTypeOf(const char* className) const
{
    return (className && std::strcmp(className, "CFrame") == 0) || CView::isTypeOf(className);
}
