// Keeps X errors on our own display connections away from the host.
//
// Xlib has one error handler and one IO-error handler per process, shared
// by every connection the host and its plug-ins open. The default handler
// prints and exits the process, so a stray request of ours (say, drawing on
// a window the host has just destroyed) would take the host down. So:
//   - when the first of our connections is adopted, our handlers go on top
//     of Xlib's chains, remembering the handler that was there;
//   - a protocol error on an adopted connection is counted and swallowed;
//   - an error on any other connection goes on to the remembered handler,
//     unchanged, so the host still sees its own errors;
//   - when the last of ours is released, the remembered handler is put back
//     if ours is still on top; a handler installed over ours meanwhile keeps
//     its place, and ours stays beneath it, passing everything on.
// A host that installed its handler over ours and chains to ours (keeps
// ours as its previous one) is handled too: an error that comes back round
// to ours goes to the handler beneath, never round again.
//
// Limits: a handler installed over ours while one of our connections is
// open and that does not chain receives our errors too (nothing in Xlib can
// prevent that); ours goes back on top only when our next first connection
// opens.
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
