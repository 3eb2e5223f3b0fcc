// What a frame needs of the editor that owns it: the window backend to open
// its window with, the host's begin and end of an edit gesture, and one
// round of a blocking mouse loop. The toolkit knows its editor only through
// this; AEffGUIEditor (tyx_gui_vst) implements it for VST 2.4 editors.
#pragma once

#include "CPoint.h"

#include <cstdint>

class CDrawContext;

namespace tyx::gui {

class WindowBackend;

class FrameOwner {
public:
    // How long one round of a mouse loop sleeps when it does not run idle.
    static constexpr uint32_t kLoopSleep = 4; // ms

    // The backend that the frame opens its window with (null: no window).
    virtual WindowBackend* getWindowBackend() const = 0;

    // A gesture on parameter `index` starts or ends.
    virtual void beginEdit(int32_t index) = 0;
    virtual void endEdit(int32_t index) = 0;

    // One round of a blocking mouse loop: sleeps, or runs the editor's idle
    // and lets the host run (which may close the editor and the frame).
    virtual void doIdleStuff() = 0;
    // False once no more input will come; mouse loops stop then.
    virtual bool isInputAlive() const = 0;

    // The scale, in percent, that a frame made now is drawn at (Scale.h).
    virtual int scale() const { return 100; }

    // A press on no view (no modal view open): the panel's own menu, if
    // it has one. `where` in frame coordinates.
    virtual void onEmptyClick(CDrawContext* context, const CPoint& where, int32_t buttons)
    {
        (void)context, (void)where, (void)buttons;
    }

protected:
    ~FrameOwner() = default; // not deleted through this interface
};

} // namespace tyx::gui
