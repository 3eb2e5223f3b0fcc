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

// Where ours sits in one of Xlib's handler chains. `next` is the handler
// that was on top when ours went on; `older` the one beneath that, for a
// `next` that chains back to us (a host that installed its handler over
// ours and kept ours as its previous one).
template <typename Handler> struct Chain {
    Handler next = nullptr;
    Handler older = nullptr;
    bool placed = false; // ours has been installed at least once
};
Chain<XErrorHandler> errorChain;
Chain<XIOErrorHandler> ioErrorChain;

// How deep the current thread is in our own handler: a second entry means
// the error came back round the chain, a third is cut off.
thread_local int depth = 0;

struct DepthGuard {
    DepthGuard() { ++depth; }
    ~DepthGuard() { --depth; }
};

Watched* find(Display* display)
{
    auto it =
        std::find_if(watched.begin(), watched.end(), [display](const Watched& w) { return w.display == display; });
    return it == watched.end() ? nullptr : &*it;
}

template <typename Handler> Handler successor(const Chain<Handler>& chain)
{
    return depth == 1 ? chain.next : depth == 2 ? chain.older : nullptr;
}

int onError(Display* display, XErrorEvent* error)
{
    DepthGuard guard;
    XErrorHandler pass = nullptr;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        if (Watched* w = find(display)) {
            ++w->errors;
            w->lastError = error->error_code;
            return 0;
        }
        pass = successor(errorChain);
    }
    return pass && pass != onError ? pass(display, error) : 0;
}

int onIoError(Display* display)
{
    DepthGuard guard;
    XIOErrorHandler pass = nullptr;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        if (Watched* w = find(display)) {
            if (!w->broken) std::fprintf(stderr, "Tyx70: lost the connection to the X display\n");
            w->broken = true;
            return 0; // the connection's exit handler decides what happens next
        }
        pass = successor(ioErrorChain);
    }
    return pass && pass != onIoError ? pass(display) : 0;
}

#ifdef TYX_HAVE_XIO_EXIT_HANDLER
void onIoErrorExit(Display* display, void*)
{
    std::lock_guard<std::mutex> lock(tableLock);
    if (Watched* w = find(display)) w->broken = true;
    // Returning leaves the connection unusable but the process alive.
}
#endif

// Puts ours on top of the chain unless it is there already.
template <typename Handler> void placeOnTop(Chain<Handler>& chain, Handler ours, Handler (*set)(Handler))
{
    const Handler top = set(ours);
    if (top == ours) return;
    std::lock_guard<std::mutex> lock(tableLock);
    chain.older = chain.placed ? chain.next : top;
    chain.next = top;
    chain.placed = true;
}

// Gives the top back to the handler ours went over, if ours is still on
// top; a handler installed over ours meanwhile keeps its place.
template <typename Handler> void stepDown(Chain<Handler>& chain, Handler ours, Handler (*set)(Handler))
{
    Handler restore = nullptr;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        if (!chain.placed) return;
        restore = chain.next;
    }
    const Handler top = set(restore);
    if (top != ours) {
        set(top);
        return;
    }
    // If the restored handler chains to ours, ours must pass on beneath it.
    std::lock_guard<std::mutex> lock(tableLock);
    chain.next = chain.older;
}

} // namespace

void X11ErrorHandler::adopt(Display* display)
{
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        if (find(display)) return;
        first = watched.empty();
        watched.push_back({display, 0, 0, false});
    }
    // Before any request on the new connection, so nothing of ours can
    // reach the previous handler.
    if (first) {
        placeOnTop(errorChain, &onError, &XSetErrorHandler);
        placeOnTop(ioErrorChain, &onIoError, &XSetIOErrorHandler);
    }
#ifdef TYX_HAVE_XIO_EXIT_HANDLER
    XSetIOErrorExitHandler(display, onIoErrorExit, nullptr);
#endif
}

void X11ErrorHandler::release(Display* display)
{
    {
        std::lock_guard<std::mutex> lock(tableLock);
        std::erase_if(watched, [display](const Watched& w) { return w.display == display; });
        if (!watched.empty()) return;
    }
    stepDown(errorChain, &onError, &XSetErrorHandler);
    stepDown(ioErrorChain, &onIoError, &XSetIOErrorHandler);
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
