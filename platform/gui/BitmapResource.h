// The bitmaps of the panel by resource id, from where the platform keeps
// them: compiled into the binary as PNG (EmbeddedBitmapResource.cpp), or,
// on Windows, the module's own bitmap resources (Win32BitmapResource.cpp),
// so that a bitmap replaced in the DLL's resources is what the panel shows.
// The build links one of the two.
//
// Every bitmap is drawn at each scale (Scale.h): the 100 % picture under its
// id, the 150 % one under id + 10000 and the 200 % one under id + 20000.
#pragma once

#include "RgbaSurface.h"
#include "Scale.h"

#include <cstdint>

namespace tyx::gui {

inline constexpr int32_t kMaxBitmapId = 9999;

// Where a bitmap at a scale is kept; 0 for an id outside 1..kMaxBitmapId or
// a percent that is no scale.
constexpr int32_t bitmapResourceId(int32_t id, int percent)
{
    if (id < 1 || id > kMaxBitmapId || !isScale(percent)) return 0;
    return id + (percent == 150 ? 10000 : percent == 200 ? 20000 : 0);
}

// False (and `pixels` untouched) for an unknown id or scale or bytes that
// cannot be read. Every pixel of the picture at percent is
// scaled(width, percent) x (scaled(frame height, percent) x frames).
bool loadBitmapResource(int32_t id, int percent, RgbaSurface& pixels);
// The 100 % picture.
inline bool loadBitmapResource(int32_t id, RgbaSurface& pixels) { return loadBitmapResource(id, 100, pixels); }

} // namespace tyx::gui
