/*
 * Supplies a new Win32Backend on each call, owned by the caller.
 */
#include "PlatformBackend.h"
#include "Win32Backend.h"

namespace tyx::gui {

std::unique_ptr<WindowBackend> makePlatformBackend() { return std::make_unique<Win32Backend>(); }

} // namespace tyx::gui
