#include "X11Backend.h"

#include "CButtonState.h"

// The event types by name, taken before Xlib.h defines None, Expose, ...
namespace {
using EventType = tyx::gui::WindowEvent::Type;
constexpr EventType kNoEvent = EventType::None;
constexpr EventType kMouseDown = EventType::MouseDown;
constexpr EventType kMouseUp = EventType::MouseUp;
constexpr EventType kMouseMove = EventType::MouseMove;
constexpr EventType kWheel = EventType::Wheel;
constexpr EventType kKeyDown = EventType::KeyDown;
constexpr EventType kKeyUp = EventType::KeyUp;
constexpr EventType kExpose = EventType::Expose;
} // namespace

#include "X11ErrorHandler.h"
#include "X11ImageBuffer.h"
#include "X11KeyMap.h"
#include "X11ResourceDpi.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tyx::gui {
namespace {

constexpr long kChildEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask |
                              ExposureMask | StructureNotifyMask;

void sleepFor(uint32_t milliseconds)
{
    timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

} // namespace

X11Backend::X11Backend() : picture(std::make_unique<X11ImageBuffer>()), popupPicture(std::make_unique<X11ImageBuffer>())
{}

X11Backend::~X11Backend() { close(); }

bool X11Backend::canOpen()
{
    const char* name = std::getenv("DISPLAY");
    return name && *name;
}

double X11Backend::desktopScale()
{
    if (!canOpen()) return 0.0;
    Display* asked = XOpenDisplay(nullptr);
    if (!asked) return 0.0;
    X11ErrorHandler::adopt(asked);
    const double factor = X11ResourceDpi::factor(XResourceManagerString(asked));
    XCloseDisplay(asked);
    X11ErrorHandler::release(asked);
    return factor;
}

bool X11Backend::fail(const char* why)
{
    std::fprintf(stderr, "Tyx70: cannot open the editor window: %s\n", why);
    close();
    return false;
}

bool X11Backend::open(void* parent, int32_t w, int32_t h)
{
    close();
    const auto parentId = static_cast<Window>(reinterpret_cast<uintptr_t>(parent));
    if (parentId == 0) return fail("the host gave no parent window");
    if (w <= 0 || h <= 0) return fail("the window has no size");
    display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "Tyx70: cannot open the editor window: no X display (DISPLAY=%s)\n",
                     name && *name ? name : "unset");
        return false;
    }
    // Before the first request, so that no error of ours reaches the host's handler.
    X11ErrorHandler::adopt(display);
    return createChild(parentId, w, h);
}

bool X11Backend::createChild(Window parentId, int32_t w, int32_t h)
{
    XWindowAttributes parentAttributes{};
    if (!XGetWindowAttributes(display, parentId, &parentAttributes))
        return fail("the parent window id is not a window");

    // Same depth and visual as the parent, so any parent (a compositing
    // host's 32-bit window included) can hold it. No background: every
    // exposed part is presented by the frame.
    const unsigned long errorsBefore = X11ErrorHandler::errorCount(display);
    XSetWindowAttributes attributes{};
    attributes.event_mask = kChildEvents;
    attributes.background_pixmap = None;
    child = XCreateWindow(display, parentId, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixmap, &attributes);
    visual = parentAttributes.visual;
    depth = parentAttributes.depth;
    screen = parentAttributes.screen;
    width = w;
    height = h;
    if (child) {
        gc = XCreateGC(display, child, 0, nullptr);
        XMapWindow(display, child);
    }
    XSync(display, False);
    if (!child || X11ErrorHandler::errorCount(display) != errorsBefore || X11ErrorHandler::isBroken(display))
        return fail("the X server refused the child window");
    if (!picture->prepare(display, static_cast<Visual*>(visual), depth, w, h))
        return fail("no picture buffer for the window's visual");
    return true;
}

void X11Backend::close()
{
    if (!display) return;
    const bool intact = !X11ErrorHandler::isBroken(display);
    if (intact) {
        closePopup();
        if (hasFocus) setKeyboardFocus(false);
        if (gc) XFreeGC(display, gc);
        if (child && !windowGone) XDestroyWindow(display, child);
        XSync(display, False); // errors of these requests still land in our handler
    }
    picture->reset();
    popupPicture->reset();
    // After a broken connection XCloseDisplay only frees the client side.
    XCloseDisplay(display);
    X11ErrorHandler::release(display);
    display = nullptr;
    child = popup = 0;
    gc = popupGc = nullptr;
    visual = nullptr;
    screen = nullptr;
    windowGone = hasFocus = false;
    lastPointer = {};
}

void* X11Backend::nativeWindow() const
{
    return display ? reinterpret_cast<void*>(static_cast<uintptr_t>(child)) : nullptr;
}

bool X11Backend::isAlive() const { return display && !windowGone && !X11ErrorHandler::isBroken(display); }

bool X11Backend::usable() const { return isAlive(); }

void X11Backend::present(const RgbaSurface& surface, const CRect& area)
{
    if (!usable()) return;
    picture->convert(surface, area);
    picture->put(display, child, gc, area);
    XFlush(display);
}

void X11Backend::presentAreas(const RgbaSurface& surface, const DirtyRectangles& areas)
{
    if (!usable()) return;
    for (const CRect& area : areas) {
        picture->convert(surface, area);
        picture->put(display, child, gc, area);
    }
    XFlush(display);
}

bool X11Backend::translate(void* raw, WindowEvent& event)
{
    XEvent& x = *static_cast<XEvent*>(raw);
    if (x.type == MappingNotify) { // another keyboard layout: new keysyms for the keys
        XRefreshKeyboardMapping(&x.xmapping);
        return false;
    }
    if (x.xany.window != child) {
        // The pop-up only needs its picture back when uncovered.
        if (x.type == Expose && x.xany.window == popup && popup) {
            popupPicture->put(
                display, popup, popupGc,
                CRect(x.xexpose.x, x.xexpose.y, x.xexpose.x + x.xexpose.width, x.xexpose.y + x.xexpose.height));
        }
        return false;
    }
    event = WindowEvent{};
    switch (x.type) {
    case ButtonPress:
    case ButtonRelease: {
        event.where = CPoint(x.xbutton.x, x.xbutton.y);
        const bool press = x.type == ButtonPress;
        if (x.xbutton.button == Button4 || x.xbutton.button == Button5) {
            if (!press) return false; // a notch is one press/release pair
            event.type = kWheel;
            event.distance = x.xbutton.button == Button4 ? 1.0f : -1.0f;
            event.buttons = X11KeyMap::buttonsOf(x.xbutton.state);
            return true;
        }
        const int32_t bit = X11KeyMap::buttonBit(x.xbutton.button);
        if (bit == 0) return false; // horizontal wheel, side buttons
        // The event's state is the one before it; report the one after.
        const int32_t before = X11KeyMap::buttonsOf(x.xbutton.state);
        event.type = press ? kMouseDown : kMouseUp;
        event.buttons = press ? before | bit : before & ~bit;
        return true;
    }
    case MotionNotify: {
        // Only the latest position of a run of moves matters (idles may have
        // stopped for a while and left many queued).
        XEvent next;
        while (XCheckTypedWindowEvent(display, child, MotionNotify, &next))
            x = next;
        event.type = kMouseMove;
        event.where = CPoint(x.xmotion.x, x.xmotion.y);
        event.buttons = X11KeyMap::buttonsOf(x.xmotion.state);
        return true;
    }
    case KeyPress:
    case KeyRelease:
        if (!X11KeyMap::translate(x.xkey, event.key)) return false;
        event.type = x.type == KeyPress ? kKeyDown : kKeyUp;
        return true;
    case Expose:
        event.type = kExpose;
        event.area = CRect(x.xexpose.x, x.xexpose.y, x.xexpose.x + x.xexpose.width, x.xexpose.y + x.xexpose.height);
        return true;
    case DestroyNotify:
        if (x.xdestroywindow.window == child) windowGone = true;
        return false;
    default: return false;
    }
}

bool X11Backend::nextEvent(WindowEvent& event)
{
    while (usable() && XPending(display) > 0) {
        XEvent x;
        XNextEvent(display, &x);
        if (translate(&x, event)) return true;
    }
    event.type = kNoEvent;
    return false;
}

PointerState X11Backend::pointer()
{
    // Once input has ended every button reads as released, so that a mouse
    // loop waiting for the release ends too.
    if (!usable()) return {lastPointer.where, 0};
    Window root = 0;
    Window below = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    // False when the pointer is on another screen: keep the last position,
    // but the buttons are still right.
    const Bool sameScreen = XQueryPointer(display, child, &root, &below, &rootX, &rootY, &x, &y, &mask);
    if (sameScreen) lastPointer.where = CPoint(x, y);
    lastPointer.buttons = X11KeyMap::buttonsOf(mask);
    return lastPointer;
}

bool X11Backend::pause(uint32_t milliseconds)
{
    if (!usable()) return false;
    XFlush(display);
    // A destroyed window ends the loop; other events stay queued for idle.
    XEvent destroyed;
    if (!X11ErrorHandler::isBroken(display) && XCheckTypedWindowEvent(display, child, DestroyNotify, &destroyed))
        windowGone = true;
    if (milliseconds > 0) sleepFor(milliseconds);
    return usable();
}

bool X11Backend::openPopup(const CRect& area)
{
    if (!usable() || area.isEmpty()) return false;
    // On the child's screen, which need not be the display's default one.
    Screen* where = static_cast<Screen*>(screen);
    const Window root = RootWindowOfScreen(where);
    int rootX = 0;
    int rootY = 0;
    Window below = 0;
    XTranslateCoordinates(display, child, root, area.left, area.top, &rootX, &rootY, &below);
    const auto w = static_cast<unsigned>(area.width());
    const auto h = static_cast<unsigned>(area.height());
    if (popup) {
        XMoveResizeWindow(display, popup, rootX, rootY, w, h);
        XRaiseWindow(display, popup);
    } else {
        // Override-redirect: no window manager decorates, moves or focuses it.
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.save_under = True;
        attributes.background_pixmap = None;
        attributes.event_mask = ExposureMask;
        popup = XCreateWindow(display, root, rootX, rootY, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWEventMask, &attributes);
        if (!popup) return false;
        popupGc = XCreateGC(display, popup, 0, nullptr);
        XMapRaised(display, popup);
    }
    popupArea = area;
    const bool ready = popupPicture->prepare(display, DefaultVisualOfScreen(where), DefaultDepthOfScreen(where),
                                             area.width(), area.height());
    XFlush(display);
    if (!ready) closePopup();
    return ready;
}

void X11Backend::presentPopup(const RgbaSurface& surface)
{
    if (!usable() || !popup) return;
    const CRect all(0, 0, popupPicture->width(), popupPicture->height());
    popupPicture->convert(surface, all);
    popupPicture->put(display, popup, popupGc, all);
    XFlush(display);
}

void X11Backend::closePopup()
{
    if (!display || !popup) return;
    if (!X11ErrorHandler::isBroken(display)) {
        if (popupGc) XFreeGC(display, popupGc);
        XDestroyWindow(display, popup);
        XFlush(display);
    }
    popup = 0;
    popupGc = nullptr;
    popupPicture->reset();
}

void X11Backend::setKeyboardFocus(bool focus)
{
    if (!usable() || focus == hasFocus) return;
    if (focus) {
        XGetInputFocus(display, &focusBefore, &revertBefore);
        XSetInputFocus(display, child, RevertToParent, CurrentTime);
    } else {
        // Give it back only if nobody has taken it from us meanwhile. A
        // previous owner that has gone makes an error we swallow.
        Window now = 0;
        int revert = 0;
        XGetInputFocus(display, &now, &revert);
        if (now == child) XSetInputFocus(display, focusBefore, revertBefore, CurrentTime);
    }
    XFlush(display);
    hasFocus = focus;
}

bool X11Backend::ownsKeyboard()
{
    if (!usable() || !hasFocus) return false;
    Window now = 0;
    int revert = 0;
    XGetInputFocus(display, &now, &revert);
    return now == child;
}

} // namespace tyx::gui
