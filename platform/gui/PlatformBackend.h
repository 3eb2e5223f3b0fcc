// The window backend of the platform the binary is linked for. Each backend
// library defines this factory (tyx_gui_x11, tyx_gui_win32), and
// tyx_gui_nowindow answers null (no window: hosts show their own controls)
// where neither is built; tyx_gui_platform is whichever of them the build
// has, so the choice is made by what is linked, not in the editor.
#pragma once

#include "WindowBackend.h"

#include <memory>

namespace tyx::gui {

std::unique_ptr<WindowBackend> makePlatformBackend();

} // namespace tyx::gui
