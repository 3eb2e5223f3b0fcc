/*
 * Supplies the X11 implementation of the window backend factory, owned by the caller.
 */
#include "PlatformBackend.h"
#include "X11Backend.h"

namespace tyx::gui {

std::unique_ptr<WindowBackend> makePlatformBackend() { return std::make_unique<X11Backend>(); }

} // namespace tyx::gui
