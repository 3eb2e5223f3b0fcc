// The bitmaps of the panel by resource id, from where the platform keeps
// them: compiled into the binary as PNG (EmbeddedBitmapResource.cpp), or,
// on Windows, the module's own bitmap resources (Win32BitmapResource.cpp),
// so that a bitmap replaced in the DLL's resources is what the panel shows.
// The build links one of the two.
#pragma once

#include "RgbaSurface.h"

#include <cstdint>

namespace tyx::gui {

// False (and `pixels` untouched) for an unknown id or bytes that cannot be read.
bool loadBitmapResource(int32_t id, RgbaSurface& pixels);

} // namespace tyx::gui
