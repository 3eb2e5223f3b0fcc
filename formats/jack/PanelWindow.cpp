/*
 * Puts the panel into a top-level X11 window of its own. The constructor only makes the panel;
 * open connects to the display, creates and maps a window of the panel's size, and attaches the
 * panel as its child. After that windowFd gives a descriptor to wait on, and closeRequested drains
 * the events and tells whether the user wants to close.
 */
#include "PanelWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tyx::jack {

PanelWindow::PanelWindow(PluginHost& notes, EditorLink& link) : panel(std::make_unique<EmbeddedPanel>(notes, link)) {}

PanelWindow::~PanelWindow()
{
    panel.reset(); // its window goes first, while its parent still exists
    // Null when open was not called or could not connect. When only the attach failed, the window
    // exists and is destroyed here.
    if (!display) return;
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

bool PanelWindow::open(const std::string& title, std::string& error)
{
    display = XOpenDisplay(nullptr);
    if (!display) {
        error = "the display could not be opened";
        return false;
    }
    const int width = (int)panel->width(), height = (int)panel->height();
    const int screen = DefaultScreen(display);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, 0,
                                 BlackPixel(display, screen));
    XStoreName(display, window, title.c_str());
    // XStoreName sets the older title property, which is not read as UTF-8; this one carries the
    // title as UTF-8 bytes.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.c_str()), (int)title.size());
    XClassHint klass;
    char resName[] = "tyx70", resClass[] = "Tyx70";
    klass.res_name = resName;
    klass.res_class = resClass;
    XSetClassHint(display, window, &klass);
    // With this protocol set, the window manager's close button sends a ClientMessage instead of
    // cutting the connection.
    deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Atom protocols[] = {deleteAtom};
    XSetWMProtocols(display, window, protocols, 1);
    fixSize(width, height);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XEvent event;
    // Mapping is asynchronous, so the panel is attached only once the server reports the window as
    // mapped.
    do
        XWindowEvent(display, window, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    XSync(display, False);
    if (!panel->attach(reinterpret_cast<void*>(static_cast<uintptr_t>(window)))) {
        error = "the panel could not be opened in its window";
        return false;
    }
    return true;
}

// The panel does not stretch: the window keeps the panel's size.
void PanelWindow::fixSize(int width, int height)
{
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

int PanelWindow::windowFd() const { return display ? ConnectionNumber(display) : -1; }

bool PanelWindow::closeRequested()
{
    // XPending keeps XNextEvent from blocking. Once set, closing stays true for later calls.
    while (display && XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && (Atom)event.xclient.data.l[0] == deleteAtom) closing = true;
    }
    return closing;
}

void PanelWindow::resize(int width, int height)
{
    if (!display || width <= 0 || height <= 0) return;
    // The limits go first: minimum and maximum still equal the old size, and a window manager
    // could hold the window to it.
    fixSize(width, height);
    XResizeWindow(display, window, width, height);
    XFlush(display);
}

} // namespace tyx::jack
