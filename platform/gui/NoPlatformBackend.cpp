/*
 * Supplies the backend factory for builds without a window: it returns null.
 */
#include "PlatformBackend.h"

namespace tyx::gui {

std::unique_ptr<WindowBackend> makePlatformBackend() { return nullptr; }

} // namespace tyx::gui
