// What a host sees of the panel's native window from its own X connection:
// the children made and destroyed in its parent window (a panel that makes
// a new window leaves its old id dead in a host that kept it), the
// _XEMBED_INFO that embedding hosts read, the picture on screen (compared
// with the frame's own surface), and which open file an fd the host
// watches is (a connection closed and made anew may get the same number
// back). Include after gtest (Xlib's None).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tyx::test {

class ChildWindowWatch {
public:
    // Adds SubstructureNotify to what the test's connection selects on `parent`.
    ChildWindowWatch(Display* display, unsigned long parent) : display(display), parent(parent)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, parent, &attributes);
        XSelectInput(display, parent, attributes.your_event_mask | SubstructureNotifyMask);
        XSync(display, False);
    }
    // Children created and destroyed in the parent since the watch began.
    int created() { return read(), made; }
    int destroyed() { return read(), gone; }

private:
    void read()
    {
        XSync(display, False);
        XEvent event;
        while (XCheckTypedWindowEvent(display, parent, CreateNotify, &event))
            made += event.xcreatewindow.parent == parent ? 1 : 0;
        while (XCheckTypedWindowEvent(display, parent, DestroyNotify, &event))
            gone += event.xdestroywindow.event == parent && event.xdestroywindow.window != parent ? 1 : 0;
    }

    Display* display;
    unsigned long parent;
    int made = 0;
    int gone = 0;
};

// The window's _XEMBED_INFO (version, flags), empty without one.
inline std::vector<long> embedInfo(Display* display, unsigned long window)
{
    const Atom info = XInternAtom(display, "_XEMBED_INFO", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, info, 0, 2, False, info, &type, &format, &count, &after, &data) ==
            Success &&
        format == 32 && data)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data) XFree(data);
    return values;
}

// How many of a grid of points (every 7th pixel each way) of the window's
// picture differ from the surface, over the part of the window its parent
// and the screen show (the window lies at the parent's corner), or -1 when the window is
// not of the surface's size (an RgbaSurface: the toolkit's header is only
// needed where it is used). A TrueColor window of 24 or 32 bits, as Xvfb's.
template <class Surface> int differencesFromSurface(Display* display, unsigned long window, const Surface& surface)
{
    XWindowAttributes attributes{};
    XWindowAttributes shown{};
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XSync(display, False);
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.width != surface.width() ||
        attributes.height != surface.height() || !XQueryTree(display, window, &root, &parent, &children, &count))
        return -1;
    if (children) XFree(children);
    XWindowAttributes screen{};
    int onRootX = 0, onRootY = 0;
    Window below = 0;
    if (!XGetWindowAttributes(display, parent, &shown) || !XGetWindowAttributes(display, root, &screen) ||
        !XTranslateCoordinates(display, window, root, 0, 0, &onRootX, &onRootY, &below))
        return -1;
    const int width = std::min({attributes.width, shown.width, screen.width - onRootX});
    const int height = std::min({attributes.height, shown.height, screen.height - onRootY});
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image) return -1;
    int differences = 0;
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width; x += 7) {
            const uint8_t* p = surface.pixel(x, y);
            const unsigned long want = (unsigned long)p[0] << 16 | (unsigned long)p[1] << 8 | p[2];
            differences += (XGetPixel(image, x, y) & 0xffffff) != want ? 1 : 0;
        }
    XDestroyImage(image);
    return differences;
}

// The pixels of a rectangle of the window, row by row (empty when it cannot be read).
inline std::vector<unsigned long> windowPixels(Display* display, unsigned long window, int left, int top, int width,
                                               int height)
{
    XSync(display, False);
    std::vector<unsigned long> out;
    if (XImage* image = XGetImage(display, window, left, top, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
    }
    return out;
}

// The open file behind `fd` (device and inode), 0 when it is not open.
inline unsigned long long fileIdentity(int fd)
{
    struct stat about {};
    if (fd < 0 || fstat(fd, &about) != 0) return 0;
    return static_cast<unsigned long long>(about.st_dev) << 40 ^ static_cast<unsigned long long>(about.st_ino);
}

} // namespace tyx::test
