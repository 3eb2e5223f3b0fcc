/*
 * Shows a plug-in's editor inside a plain Xlib window and runs its event loop on the calling
 * thread until the user closes it. The size is asked first, then a parent window of that size is
 * created and mapped, and only then is its id handed to effEditOpen. Each turn of the loop takes X
 * events, gives the plug-in idle time when due, applies a size request held by HostCallback and
 * sleeps until the next event or idle call. Builds without Xlib, other than on Windows, get a
 * version that refuses with a message.
 */
#include "EditorWindow.h"

#ifdef TYX_RENDER_X11

#include "HostCallback.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <chrono>
#include <cstdint>

namespace {

constexpr int kIdleIntervalMs = 20;

// The tool's own connection and parent window, released whatever happens.
class ParentWindow {
public:
    ~ParentWindow()
    {
        if (!display) return;
        // window is 0 when the server has already destroyed it, so it is not destroyed a second
        // time.
        if (window) XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    bool create(int width, int height, const std::string& title, std::string& error)
    {
        display = XOpenDisplay(nullptr);
        if (!display) {
            error = "cannot open the X display (is DISPLAY set?)";
            return false;
        }
        const int screen = DefaultScreen(display);
        window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, (unsigned)width, (unsigned)height, 0,
                                     BlackPixel(display, screen), BlackPixel(display, screen));
        XStoreName(display, window, title.c_str());
        fixSize(width, height);
        // Registering this protocol makes the window manager send a message on close; otherwise it
        // may cut the whole connection, and effEditClose would never be sent.
        deleteMessage = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window, &deleteMessage, 1);
        // Must be selected before mapping: a MapNotify sent earlier would not be reported, and the
        // loop below would wait forever.
        XSelectInput(display, window, StructureNotifyMask);
        XMapWindow(display, window);
        XEvent event;
        do
            XWindowEvent(display, window, StructureNotifyMask, &event);
        while (event.type != MapNotify);
        // The plug-in uses the window id over another connection, so the server must have handled
        // all requests made here first.
        XSync(display, False);
        return true;
    }
    // A fixed size, as a host's plug-in window has.
    void fixSize(int width, int height)
    {
        XSizeHints* hints = XAllocSizeHints();
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
        XSetWMNormalHints(display, window, hints);
        XFree(hints);
    }
    // The plug-in asked for another size (audioMasterSizeWindow).
    void resize(int width, int height)
    {
        fixSize(width, height);
        XResizeWindow(display, window, (unsigned)width, (unsigned)height);
        XFlush(display);
    }
    // Takes the pending events; false once the user asked to close.
    bool stillOpen()
    {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && (Atom)event.xclient.data.l[0] == deleteMessage) return false;
            if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
                window = 0;
                return false;
            }
        }
        return true;
    }
    // Sleeps until the connection has data or the time is up, so a close or resize is noticed
    // before the next idle call.
    void waitForEvents(int milliseconds)
    {
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, milliseconds);
    }

    Display* display = nullptr;
    Window window = 0;
    Atom deleteMessage = 0;
};

} // namespace

bool EditorWindow::available() { return true; }

bool EditorWindow::run(const Effect& effect, const std::string& title, std::string& error)
{
    int width = 0, height = 0;
    if (!effect.windowEditorSize(width, height, error)) return false;
    ParentWindow parent;
    if (!parent.create(width, height, title, error)) return false;
    // The pointer carries the window id itself as its value; it is not an address to read from.
    void* handle = reinterpret_cast<void*>(static_cast<uintptr_t>(parent.window));
    if (effect.dispatch(effEditOpen, 0, 0, handle) == 0) {
        error = "the plug-in could not open its editor";
        return false;
    }
    auto nextIdle = std::chrono::steady_clock::now();
    while (parent.stillOpen()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextIdle) {
            effect.dispatch(effEditIdle);
            // Counted from now, not from the missed due time, so a slow idle call is not followed
            // by a burst of catch-up calls.
            nextIdle = now + std::chrono::milliseconds(kIdleIntervalMs);
        }
        if (HostCallback::takeSizeRequest(width, height)) parent.resize(width, height);
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(nextIdle - std::chrono::steady_clock::now());
        // A due time already past gives a negative wait, which poll would take as no time limit,
        // hence the 0.
        parent.waitForEvents(wait.count() > 0 ? (int)wait.count() : 0);
    }
    // After a close request the parent window still exists here; it is destroyed when parent goes
    // out of scope on return.
    effect.dispatch(effEditClose);
    return true;
}

#elif !defined(_WIN32) // Windows: Win32EditorWindow.cpp

bool EditorWindow::available() { return false; }

bool EditorWindow::run(const Effect&, const std::string&, std::string& error)
{
    error = "this build of tyx70-render cannot show windows (built without Xlib)";
    return false;
}

#endif
