// The window backend of real Linux hosts: a plain child window (no XEmbed)
// of the X11 window whose id the host passes to effEditOpen, on a display
// connection of our own that lives exactly from open to close, so an
// editor opened and closed any number of times leaves nothing behind.
//
// Events are read without blocking when the frame asks for them (the
// host's idle); the blocking mouse loops read the live pointer with
// XQueryPointer. Protocol errors on our connection are swallowed and a
// broken connection does not exit the host where libX11 allows it
// (X11ErrorHandler). A window destroyed under us (the host closed its
// window first) ends input: pause() answers false and nothing more is
// drawn; close() still releases everything.
//
// The picture is converted for the parent's visual, which must be
// TrueColor (any depth of 16, 24 or 32 bits); that is what every current
// X server offers.
//
// The desktop's scale is its Xft.dpi resource (X11ResourceDpi), which
// GNOME, KDE and xrdb set for high-resolution screens.
//
// canOpen() answers whether DISPLAY names a display, without connecting:
// it is asked when the plug-in is created (maybe in a host's scanner) and
// must stay cheap and silent. A DISPLAY that names a dead server makes
// open() fail with its message.
#pragma once

#include "WindowBackend.h"

#include <memory>

// Xlib's own types, declared rather than included: Xlib.h defines macros
// (None, Expose, KeyPress, ...) that would clash with WindowEvent::Type in
// every file that includes this one.
struct _XDisplay;
struct _XGC;

namespace tyx::gui {

class X11ImageBuffer;

class X11Backend : public WindowBackend {
public:
    using Window = unsigned long; // Xlib's XID

    X11Backend();
    X11Backend(const X11Backend&) = delete;
    X11Backend& operator=(const X11Backend&) = delete;
    ~X11Backend() override;

    bool canOpen() override;
    // `parent` is an X11 Window id carried in the pointer.
    bool open(void* parent, int32_t width, int32_t height) override;
    void close() override;
    bool isOpen() const override { return display != nullptr; }
    void* nativeWindow() const override;

    void present(const RgbaSurface& surface, const CRect& area) override;
    // Each area converted and sent on its own; one flush for them all.
    void presentAreas(const RgbaSurface& surface, const DirtyRectangles& areas) override;
    bool nextEvent(WindowEvent& event) override;
    PointerState pointer() override;
    bool pause(uint32_t milliseconds) override;

    bool openPopup(const CRect& area) override;
    void presentPopup(const RgbaSurface& surface) override;
    void closePopup() override;

    void setKeyboardFocus(bool focus) override;
    bool ownsKeyboard() override; // asks the server who has the focus now

    // Xft.dpi / 96 of the display DISPLAY names, read on a connection made
    // for the question (the resource string as it is now), 0 without one.
    double desktopScale() override;

    // For tests and diagnostics.
    Window window() const { return child; }
    Window popupWindow() const { return popup; }
    _XDisplay* connection() const { return display; }
    // False once the window was destroyed by someone else or the connection broke.
    bool isAlive() const;

private:
    bool fail(const char* why);
    bool createChild(Window parent, int32_t width, int32_t height);
    bool translate(void* xevent, WindowEvent& event); // an XEvent
    bool usable() const;                              // open, window there, connection intact

    _XDisplay* display = nullptr;
    Window child = 0;
    Window popup = 0;
    _XGC* gc = nullptr;
    _XGC* popupGc = nullptr;
    void* visual = nullptr; // the child's Visual (its parent's)
    void* screen = nullptr; // the child's Screen: where the pop-up opens
    int depth = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<X11ImageBuffer> picture;
    std::unique_ptr<X11ImageBuffer> popupPicture;
    CRect popupArea;
    bool windowGone = false;
    bool hasFocus = false;
    Window focusBefore = 0; // whose keyboard focus we took
    int revertBefore = 2;   // RevertToParent
    PointerState lastPointer;
};

} // namespace tyx::gui
