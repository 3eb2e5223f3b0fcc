// The panel's sizes: 100 %, 150 % and 200 %. Every length of the panel (a
// bitmap's width and height, a frame of a film strip, a control's left and
// top) is drawn and placed at round(length x percent / 100), halves up, so
// the artwork drawn at a scale and the controls placed at it agree to the
// pixel: 870 x 101 -> 1305 x 152 -> 1740 x 202.
#pragma once

namespace tyx::gui {

constexpr int kScales[] = {100, 150, 200};

constexpr bool isScale(int percent) { return percent == 100 || percent == 150 || percent == 200; }

constexpr int scaled(int length, int percent) { return (length * percent + 50) / 100; }

static_assert(scaled(870, 150) == 1305 && scaled(101, 150) == 152 && scaled(101, 200) == 202);

} // namespace tyx::gui
