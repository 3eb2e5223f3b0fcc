// A rectangle of the frame that draws itself and may take the mouse, the
// wheel and keys. Reference-counted; the frame holds a reference to every
// view added to it and gives it up when the view is removed or the frame is
// destroyed.
//
// Dirty tracking: a view is drawn again at the frame's next idle while it
// is dirty (setDirty(true)); the frame marks it clean after drawing it.
#pragma once

#include "CButtonState.h"
#include "CKeyCode.h"
#include "CRect.h"
#include "CReferenceCounter.h"

#include <cstdint>

class CBitmap;
class CDragContainer;
class CDrawContext;
class CFrame;

class CView : public CReferenceCounter {
public:
    explicit CView(const CRect& size);
    ~CView() override;

    virtual void draw(CDrawContext* context);
    // A click at `where` (frame coordinates) with the button state
    // `buttons`, or kReadButtons to read it from the context. A view that
    // wants a drag polls the mouse itself and returns when it is over.
    virtual void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons);
    // Wheel turned by `distance` notches; true if the view used it. The
    // overload with an axis forwards to the one without.
    virtual bool onWheel(CDrawContext* context, const CPoint& where, float distance);
    virtual bool onWheel(CDrawContext* context, const CPoint& where, CMouseWheelAxis axis, float distance);
    // kKeyHandled or kKeyNotHandled.
    virtual int32_t onKeyDown(CKeyCode& key);
    virtual int32_t onKeyUp(CKeyCode& key);
    // Drops are refused.
    virtual bool onDrop(CDragContainer* drag, const CPoint& where);

    // Draws the view now if it is dirty (and shows it at the frame's next idle).
    virtual void update(CDrawContext* context);

    virtual void setDirty(bool dirty = true) { this->dirty = dirty; }
    virtual bool isDirty() const { return dirty; }

    // Class names: each class answers for its own name and its bases'.
    virtual bool isTypeOf(const char* className) const;
    virtual const char* getClassName() const { return "CView"; }

    void setTransparency(bool transparent) { transparency = transparent; }
    bool getTransparency() const { return transparency; }

    void setMouseEnabled(bool enabled) { mouseEnabled = enabled; }
    bool getMouseEnabled() const { return mouseEnabled; }

    // The drawing rectangle; the mouse area follows it when it is set.
    virtual void setViewSize(const CRect& rect);
    const CRect& getViewSize() const { return size; }
    void getViewSize(CRect& rect) const { rect = size; }
    // Where the view takes clicks and the wheel; the size unless changed.
    void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    const CRect& getMouseableArea() const { return mouseableArea; }
    void getMouseableArea(CRect& rect) const { rect = mouseableArea; }
    int32_t getWidth() const { return size.width(); }
    int32_t getHeight() const { return size.height(); }

    // The bitmap drawn behind the view; the view holds a reference of its
    // own (null removes it).
    virtual void setBackground(CBitmap* background);
    CBitmap* getBackground() const { return background; }

    CFrame* getFrame() const { return frame; }
    // True once the frame this view is in was closed: a mouse loop that sees
    // it returns at once (the editor that owned everything is gone).
    bool isWindowClosed() const;
    // Called by the frame when the view is added to it or removed (null).
    virtual void attached(CFrame* parent) { frame = parent; }

protected:
    // Draws the background from `source` in the bitmap into the view's
    // rectangle: colour-key transparent if the transparency flag is set,
    // else opaque. Nothing without a background.
    void drawBackgroundFrom(CDrawContext* context, const CPoint& source) const;

    CRect size;
    CRect mouseableArea;
    CBitmap* background = nullptr;
    CFrame* frame = nullptr;
    bool dirty = false;
    bool transparency = false;
    bool mouseEnabled = true;
};
