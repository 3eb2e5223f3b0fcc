// The one seam between the toolkit and a windowing system: a child window
// inside the host's parent window, the RGBA picture put on screen, the
// events that arrived, the live pointer and modifier state for the blocking
// mouse loops, one pop-up window for option menus, keyboard focus, and the
// pause of one round of a mouse loop. One implementation per platform
// (headless for tests, X11, Win32); the toolkit knows nothing else of them.
//
// All calls come from the host's user-interface thread. Coordinates are
// pixels relative to the top-left corner of the child window, which is the
// frame's (0, 0); they may lie outside the window (negative, or beyond its
// size) when the pointer is elsewhere on the screen. Button state is the bit
// set of CButtonState.h (kLButton 1 ... kApple 64).
#pragma once

#include "CKeyCode.h"
#include "CRect.h"
#include "DirtyRectangles.h"
#include "RgbaSurface.h"

#include <cstdint>

namespace tyx::gui {

struct PointerState {
    CPoint where;        // window coordinates
    int32_t buttons = 0; // CButtonState bits: buttons and modifiers held now
};

struct WindowEvent {
    enum class Type {
        None,
        MouseDown, // where, buttons (the state with the new button down)
        MouseUp,   // where, buttons (the state after the release)
        MouseMove, // where, buttons
        Wheel,     // where, distance (one notch = 1.0; positive = away from the user / up)
        KeyDown,   // key
        KeyUp,     // key
        Expose,    // area: part of the window must be shown again (present it)
    };
    Type type = Type::None;
    CPoint where;
    int32_t buttons = 0;
    float distance = 0.0f;
    CKeyCode key;
    CRect area;
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // Whether a window can be shown at all now (a display is reachable).
    // The editor tells the host it has an editor only when this is true.
    virtual bool canOpen() = 0;

    // Creates the child window of width x height inside parent (an X11
    // Window id, an HWND; the headless backend accepts anything) and shows
    // it. False if it cannot; nothing is left open then. Opening while open
    // closes the old window first.
    virtual bool open(void* parent, int32_t width, int32_t height) = 0;
    // Destroys the window and the pop-up, and releases every system resource
    // taken by open (display connections included). Harmless when closed.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The native handle of the child window (the owner for dialogs); null
    // while closed.
    virtual void* nativeWindow() const = 0;

    // Puts the part `area` of `surface` on screen at the same place in the
    // window. The surface has the window's size; area lies within it. The
    // backend may not keep the pointer after returning.
    virtual void present(const RgbaSurface& surface, const CRect& area) = 0;
    // Puts every rectangle of `areas` on screen as present does for one: the
    // parts drawn by one idle. A backend may send them together (one flush).
    virtual void presentAreas(const RgbaSurface& surface, const DirtyRectangles& areas)
    {
        for (const CRect& area : areas)
            present(surface, area);
    }

    // Takes the next pending event; false when there is none. Never blocks.
    virtual bool nextEvent(WindowEvent& event) = 0;

    // The pointer position and the buttons and modifiers held at this
    // moment, read from the system (not from queued events), so that a loop
    // that never returns to the event queue still follows the mouse.
    virtual PointerState pointer() = 0;

    // One round of a blocking mouse loop: give the system time (sleep for
    // `milliseconds`, 0 = do not sleep) and flush what was drawn. The
    // headless backend advances its clock instead of sleeping and moves to
    // its next scripted pointer state. False once input has ended for good
    // (window closed, script used up): loops that wait for a click stop.
    virtual bool pause(uint32_t milliseconds) = 0;

    // The pop-up window of an option menu: `area` in window coordinates (it
    // may reach outside the child window, e.g. below it); shown above
    // everything, without decorations, not taking the keyboard. One at a
    // time: opening again moves and resizes it. presentPopup shows a picture
    // of the pop-up's size. The menu follows the pointer with pointer() and
    // pause() while it is open.
    virtual bool openPopup(const CRect& area) = 0;
    virtual void presentPopup(const RgbaSurface& surface) = 0;
    virtual void closePopup() = 0;

    // The scale the desktop asks of its windows where the host tells none
    // (a factor: 1 = 96 dpi): X11's Xft.dpi, the system DPI on Windows; 0
    // where it says none. Asked when the editor opens; may connect to the
    // display for the question.
    virtual double desktopScale() { return 0.0; }
    // The scale the system gives a child window of `parent` that scales
    // itself (Windows: the DPI of the parent's monitor, as the parent's own
    // DPI awareness sees it); 0 where the system tells none.
    virtual double childScale(void* parent) { return (void)parent, 0.0; }
    // The same for the open window, which follows it to another monitor
    // (Windows); 0 while closed or where the system tells none.
    virtual double windowScale() const { return 0.0; }

    // Asks for (true) or gives back (false) the keyboard, so that key
    // presses arrive as KeyDown events while a text field is edited.
    virtual void setKeyboardFocus(bool focus) = 0;

    // True while the system delivers the keys to this window itself (it has
    // the keyboard focus), so that a key a host forwards as well is a copy
    // of one that arrives as a KeyDown event. Backends whose keys only come
    // from the host answer false.
    virtual bool ownsKeyboard() { return false; }

    // A key press that the host passes on (effEditKeyDown/effEditKeyUp)
    // while the window may receive the same press as a message of its own:
    // false when it has come, or will come, that way, so that it is
    // handled once. Backends whose windows do not see the host's keys take
    // every one.
    virtual bool acceptHostKey(const CKeyCode& key, bool down)
    {
        (void)key, (void)down;
        return true;
    }
};

} // namespace tyx::gui
