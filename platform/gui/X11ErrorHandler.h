// Keeps X errors on our own display connections away from the host.
//
// Xlib has one error handler and one IO-error handler per process, shared
// by every connection the host and its plug-ins open. The default handler
// prints and exits the process, so a stray request of ours (say, drawing on
// a window the host has just destroyed) would take the host down. While at
// least one of our connections is adopted, our handlers are installed:
//   - a protocol error on an adopted connection is counted and swallowed;
//   - an error on any other connection goes to the handler that was
//     installed before ours, unchanged, so the host sees its own errors.
// When the last connection is released the previous handlers come back,
// unless someone installed another handler on top of ours meanwhile; then
// theirs stays and ours stays underneath it, passing everything on.
//
// Limits: a handler installed after ours that does not chain receives our
// errors too (nothing in Xlib can prevent that); a host that installs its
// handler only once at start and keeps a pointer to Xlib's default still
// works, since we chain to whatever was there.
//
// A broken connection (the server went away) first calls the IO-error
// handler and then the connection's exit handler, which exits by default.
// With libX11 1.7 or later (XSetIOErrorExitHandler) an adopted connection
// gets an exit handler that only marks it broken, so the host survives and
// the backend makes no further requests on it. Older libX11 has no way to
// survive that; the process exits as Xlib intends.
#pragma once

#include <X11/Xlib.h>

namespace tyx::gui {

class X11ErrorHandler {
public:
    // Starts watching `display` (installing the handlers for the first one).
    static void adopt(Display* display);
    // Stops watching it; call after XCloseDisplay. The last release restores
    // the previous handlers where that is safe (see above).
    static void release(Display* display);

    // Protocol errors swallowed on `display` since it was adopted, and the
    // request code of the last one.
    static unsigned long errorCount(Display* display);
    static int lastErrorCode(Display* display);
    // True once the connection has broken: make no more requests on it,
    // only XCloseDisplay.
    static bool isBroken(Display* display);

    // Whether broken connections can be survived (libX11 >= 1.7).
    static bool survivesBrokenConnection();
};

} // namespace tyx::gui
