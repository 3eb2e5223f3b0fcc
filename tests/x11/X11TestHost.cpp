/*
 * Gives each X11 test a mapped parent window on a connection separate from the backend's, with
 * ways to inspect what appears in it. An Xlib error handler carries no context, so it appends to
 * one process-wide list that SetUp clears and the tests read. SetUp installs that handler before
 * it opens the connection; TearDown closes the backend, then the parent, and restores the old
 * handler last.
 */
#include "X11TestHost.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tyx::test {

std::vector<SeenError>& seenErrors()
{
    static std::vector<SeenError> errors;
    return errors;
}

// Just stores the error: Xlib forbids a handler to make requests on the display and ignores the
// value returned. Returning at all is what keeps the process running.
int recordError(Display* display, XErrorEvent* error)
{
    seenErrors().push_back({display, error->error_code});
    return 0;
}

TestDisplay::TestDisplay()
{
    display = XOpenDisplay(nullptr);
    if (!display) return;
    const int screen = DefaultScreen(display);
    parent = XCreateSimpleWindow(display, RootWindow(display, screen), 40, 40, kWidth, kHeight, 0, 0, 0x404040);
    // Selected before the map request, or MapNotify could be missed and the loop below would block
    // for good. Other structure events that come first are taken and dropped.
    XSelectInput(display, parent, StructureNotifyMask);
    XMapWindow(display, parent);
    XEvent event;
    do
        XWindowEvent(display, parent, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    XSync(display, False);
}

TestDisplay::~TestDisplay()
{
    if (!display) return;
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

std::vector<Window> TestDisplay::children(Window window) const
{
    Window root = 0;
    Window up = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    std::vector<Window> out;
    if (XQueryTree(display, window, &root, &up, &list, &count)) out.assign(list, list + count);
    if (list) XFree(list);
    return out;
}

Rgb TestDisplay::pixelOf(Window window, int x, int y) const
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {-1, -1, -1};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    // Moves the mask's lowest set bit to bit 0 and reads the channel there, unscaled: mask
    // 0xff0000 gives shift 16 and mask 0xff, so pixel 0x404040 yields 0x40, or 64.
    auto channel = [pixel](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<int>((pixel >> shift) & mask);
    };
    const Rgb rgb{channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
    XDestroyImage(image);
    return rgb;
}

std::array<int, 2> TestDisplay::onRoot(Window window, int x, int y) const
{
    int rx = 0;
    int ry = 0;
    Window below = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rx, &ry, &below);
    return {rx, ry};
}

bool TestDisplay::exists(Window window) const
{
    const size_t before = seenErrors().size();
    XWindowAttributes attributes;
    const Status found = XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
    seenErrors().resize(before); // an expected error, not one to report
    return found != 0;
}

// The predicate runs before each take, first on an empty list, and nothing more is taken once it
// holds. On timeout the events so far come back, so a caller must check them.
std::vector<tyx::gui::WindowEvent> collect(tyx::gui::X11Backend& backend,
                                           const std::function<bool(const std::vector<tyx::gui::WindowEvent>&)>& enough,
                                           int milliseconds)
{
    std::vector<tyx::gui::WindowEvent> events;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!enough(events) && std::chrono::steady_clock::now() < end) {
        tyx::gui::WindowEvent event;
        if (backend.nextEvent(event))
            events.push_back(event);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return events;
}

std::vector<tyx::gui::WindowEvent> only(const std::vector<tyx::gui::WindowEvent>& events, EventType type)
{
    std::vector<tyx::gui::WindowEvent> out;
    for (const auto& e : events)
        if (e.type == type) out.push_back(e);
    return out;
}

void X11Test::SetUp()
{
    if (!displayAvailable()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    // The test's own handler: every error of the test connection lands here,
    // and any error of the backend's connection that escaped would too.
    handlerBefore = XSetErrorHandler(recordError);
    seenErrors().clear();
    host = std::make_unique<TestDisplay>();
    ASSERT_NE(host->display, nullptr);
    // The pointer starts outside the child windows (the parent's far corner).
    run("xdotool mousemove --window " + hex(host->parent) + " 400 280");
}

void X11Test::TearDown()
{
    // The child goes before its parent, whose destruction would otherwise take it from under the
    // backend. A skipped SetUp also ends here, with handlerBefore still null.
    backend.close();
    host.reset();
    if (handlerBefore) XSetErrorHandler(handlerBefore);
}

void X11Test::moveInto(int x, int y)
{
    ASSERT_EQ(run("xdotool mousemove --window " + childId() + " " + std::to_string(x) + " " + std::to_string(y)), 0);
}

} // namespace tyx::test
