// The window of the editor and the container of all its views, in the
// order they were added (later ones lie on top). It owns the RGBA surface
// that everything is drawn into and the child window of the host's parent
// window, which it opens through the editor's window backend.
//
// Mouse: a click goes to the modal view while one is open (only when it
// lies inside that view), else to the last-added view whose mouse area
// holds the click, else to the editor (FrameOwner::onEmptyClick). The wheel goes to the view under the given position (or
// the modal view). Drops are refused by every view.
//
// idle: takes the pending window events and hands them out, then redraws
// what is dirty, each dirty view over its own rectangle (the background and
// every view within it, so overlapping views stay in order), and shows what
// was redrawn with one present: a short list of rectangles, joined only
// where they overlap or touch. An idle with nothing dirty draws
// and blits nothing. While a click is being handled
// (a control's blocking mouse loop calls idle through doIdleStuff) idle
// only redraws; the events wait.
//
// Closing: the editor calls close() before it gives up its reference. The
// window goes at once, but the frame and its views live on until the idle
// that is handing out an event returns, so that a control whose mouse loop
// made the host close the editor (audioMasterIdle) can still end it: from
// close on, doIdleStuff answers false, the mouse reads as released,
// listeners and the editor are no longer told anything, and isClosed() is
// true for every view's loop to see.
#pragma once

#include "CView.h"
#include "DirtyRectangles.h"
#include "FontRenderer.h"
#include "RgbaSurface.h"

#include <vector>

namespace tyx::gui {
class FrameOwner;
class WindowBackend;
struct WindowEvent;
} // namespace tyx::gui
class CTextEdit;

class CFrame : public CView {
public:
    // Opens a child window of `systemWindow` of the size of `size` through
    // the editor's backend (if it has one). The editor may be null (a frame
    // without window, gestures or host). `size` and every view's rectangle
    // are logical (100 %) pixels; the frame is drawn at the editor's scale
    // (FrameOwner::scale, fixed for the frame's life): its surface, window,
    // the rectangles shown and the backend's pointer are physical pixels,
    // and the positions handed to views logical ones.
    CFrame(const CRect& size, void* systemWindow, tyx::gui::FrameOwner* editor);
    ~CFrame() override;

    // Takes the window down and forgets the editor and its backend; the
    // views stay until the last reference to the frame goes. Harmless twice.
    void close();
    bool isClosed() const { return closed; }
    // True while idle hands out an event (a control's mouse loop may be
    // running inside it): the frame must not be replaced then.
    bool isDispatching() const { return dispatching; }

    // Views. The frame takes over the caller's reference.
    virtual bool addView(CView* view);
    // Gives the frame's reference up (forget) unless withForget is false.
    virtual bool removeView(CView* view, bool withForget = true);
    bool isChild(const CView* view) const;
    int32_t getNbViews() const { return static_cast<int32_t>(views.size()); }
    CView* getView(int32_t index) const;
    // The last-added view whose mouse area holds `where`; views are not
    // containers, so nothing is descended into.
    CView* getViewAt(const CPoint& where, bool deep = false) const;
    // The modal view if one is open, else the view under the cursor.
    CView* getCurrentView();
    // The cursor position in frame coordinates.
    void getCurrentLocation(CPoint& where);

    // The modal view takes every click inside it and every wheel turn. The
    // frame takes over the caller's reference to it; setModalView(nullptr)
    // hands it back (the caller then forgets it). Refused (false) while
    // another modal view is open; the frame forgets a modal view still open
    // when it is destroyed.
    virtual bool setModalView(CView* view);
    CView* getModalView() const { return modalView; }

    // Keys go to the focus view (a text field being edited), else to the
    // view under the cursor.
    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    bool onWheel(CDrawContext* context, const CPoint& where, CMouseWheelAxis axis, float distance) override;
    int32_t onKeyDown(CKeyCode& key) override;
    int32_t onKeyUp(CKeyCode& key) override;
    bool onDrop(CDragContainer* drag, const CPoint& where) override;

    // Marks the whole frame for redrawing at the next idle (or, with false,
    // forgets that request).
    void setDirty(bool dirty = true) override;

    virtual void idle();
    // Redraws the views whose dirty flag is set and shows them; what idle
    // does after the events.
    void redrawDirty();
    // Redraws `area` now (background and every view in it); shown at the
    // next idle, or at once with `show`.
    void redrawArea(const CRect& area, bool show = false);

    // A context for drawing into the frame's surface; the caller forgets it.
    CDrawContext* createDrawContext();

    // The editor that owns the frame; null without one and after close.
    tyx::gui::FrameOwner* getEditor() const { return editor; }
    tyx::gui::WindowBackend* getBackend() const { return backend; }
    // The child window (the owner of dialogs), or null without a window.
    void* getSystemWindow() const;
    void* getParentWindow() const { return parentWindow; }
    bool isWindowOpen() const;
    // One round of a blocking mouse loop: the editor's doIdleStuff. False
    // once no more input will come (window gone, headless script used up).
    bool doIdleStuff();

    const tyx::gui::RgbaSurface& getSurface() const { return surface; }
    // Percent (Scale.h).
    int getScale() const { return percent; }
    tyx::gui::FontRenderer& getFontRenderer() { return fonts; }

    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CFrame"; }

private:
    void dispatch(const tyx::gui::WindowEvent& event);
    void showPending();

    tyx::gui::FrameOwner* editor;
    int percent;
    tyx::gui::WindowBackend* backend = nullptr;
    void* parentWindow;
    std::vector<CView*> views;
    CView* modalView = nullptr;
    CView* focusView = nullptr;
    tyx::gui::RgbaSurface surface;
    tyx::gui::FontRenderer fonts;
    CRect pendingRedraw;                   // uncovered by views that came or went
    tyx::gui::DirtyRectangles pendingShow; // drawn but not yet on screen
    bool dispatching = false;
    bool closed = false;
};
