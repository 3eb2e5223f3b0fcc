#include "X11ErrorHandler.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace tyx::gui {
namespace {

struct Watched {
    Display* display;
    unsigned long errors;
    int lastError;
    bool broken;
};

// Xlib may call the handlers on any thread that uses a connection, so the
// table is guarded; no Xlib call is made while the lock is held.
std::mutex tableLock;
std::vector<Watched> watched;
XErrorHandler previousError = nullptr;
XIOErrorHandler previousIoError = nullptr;
bool errorInstalled = false;   // ours is in the chain
bool ioErrorInstalled = false;

Watched* find(Display* display)
{
    auto it = std::find_if(watched.begin(), watched.end(), [display](const Watched& w) { return w.display == display; });
    return it == watched.end() ? nullptr : &*it;
}

int onError(Display* display, XErrorEvent* error)
{
    XErrorHandler next = nullptr;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        if (Watched* w = find(display)) {
            ++w->errors;
            w->lastError = error->error_code;
            return 0;
        }
        next = previousError;
    }
    return next ? next(display, error) : 0;
}

int onIoError(Display* display)
{
    XIOErrorHandler next = nullptr;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        if (Watched* w = find(display)) {
            if (!w->broken) std::fprintf(stderr, "Tyx70: lost the connection to the X display\n");
            w->broken = true;
            return 0; // the connection's exit handler decides what happens next
        }
        next = previousIoError;
    }
    return next ? next(display) : 0;
}

#ifdef TYX_HAVE_XIO_EXIT_HANDLER
void onIoErrorExit(Display* display, void*)
{
    std::lock_guard<std::mutex> lock(tableLock);
    if (Watched* w = find(display)) w->broken = true;
    // Returning leaves the connection unusable but the process alive.
}
#endif

} // namespace

void X11ErrorHandler::adopt(Display* display)
{
    bool installError = false;
    bool installIoError = false;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        if (find(display)) return;
        watched.push_back({display, 0, 0, false});
        installError = !errorInstalled;
        installIoError = !ioErrorInstalled;
        errorInstalled = ioErrorInstalled = true;
    }
    // Installed before any request on the new connection, so nothing of
    // ours can reach the previous handler.
    if (installError) {
        XErrorHandler old = XSetErrorHandler(onError);
        std::lock_guard<std::mutex> lock(tableLock);
        previousError = old;
    }
    if (installIoError) {
        XIOErrorHandler old = XSetIOErrorHandler(onIoError);
        std::lock_guard<std::mutex> lock(tableLock);
        previousIoError = old;
    }
#ifdef TYX_HAVE_XIO_EXIT_HANDLER
    XSetIOErrorExitHandler(display, onIoErrorExit, nullptr);
#endif
}

void X11ErrorHandler::release(Display* display)
{
    XErrorHandler restoreError = nullptr;
    XIOErrorHandler restoreIoError = nullptr;
    bool restoringError = false;
    bool restoringIoError = false;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        std::erase_if(watched, [display](const Watched& w) { return w.display == display; });
        if (!watched.empty()) return;
        restoreError = previousError;
        restoreIoError = previousIoError;
        restoringError = errorInstalled;
        restoringIoError = ioErrorInstalled;
    }
    // Each previous handler comes back only where ours is still on top; a
    // handler installed over ours keeps its place, and ours stays beneath
    // it, passing every error on.
    if (restoringError) {
        XErrorHandler top = XSetErrorHandler(restoreError);
        if (top == onError) {
            std::lock_guard<std::mutex> lock(tableLock);
            errorInstalled = false;
        } else {
            XSetErrorHandler(top);
        }
    }
    if (restoringIoError) {
        XIOErrorHandler top = XSetIOErrorHandler(restoreIoError);
        if (top == onIoError) {
            std::lock_guard<std::mutex> lock(tableLock);
            ioErrorInstalled = false;
        } else {
            XSetIOErrorHandler(top);
        }
    }
}

unsigned long X11ErrorHandler::errorCount(Display* display)
{
    std::lock_guard<std::mutex> lock(tableLock);
    Watched* w = find(display);
    return w ? w->errors : 0;
}

int X11ErrorHandler::lastErrorCode(Display* display)
{
    std::lock_guard<std::mutex> lock(tableLock);
    Watched* w = find(display);
    return w ? w->lastError : 0;
}

bool X11ErrorHandler::isBroken(Display* display)
{
    std::lock_guard<std::mutex> lock(tableLock);
    Watched* w = find(display);
    return w && w->broken;
}

bool X11ErrorHandler::survivesBrokenConnection()
{
#ifdef TYX_HAVE_XIO_EXIT_HANDLER
    return true;
#else
    return false;
#endif
}

} // namespace tyx::gui
