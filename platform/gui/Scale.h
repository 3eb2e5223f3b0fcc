// The panel's sizes: 100 %, 150 % and 200 %. Every length of the panel (a
// bitmap's width and height, a frame of a film strip, a control's left and
// top) is drawn and placed at round(length x percent / 100), halves up, so
// the artwork drawn at a scale and the controls placed at it agree to the
// pixel: 870 x 101 -> 1305 x 152 -> 1740 x 202.
#pragma once

namespace tyx::gui {

constexpr int kScales[] = {100, 150, 200};

constexpr bool isScale(int percent) { return percent == 100 || percent == 150 || percent == 200; }

constexpr int scaled(int length, int percent)
{
    const int n = length * percent + 50; // rounded down below 0 as well: a position left of the panel
    return n >= 0 ? n / 100 : -((-n + 99) / 100);
}

// A physical pixel's logical one: the 100 % pixel that covers it (rounded
// down, also left of 0), so a drag of N pixels at 200 % moves by N / 2.
constexpr int unscaled(int physical, int percent)
{
    const int product = physical * 100;
    return product >= 0 ? product / percent : -((-product + percent - 1) / percent);
}

// The scale nearest to a factor (1.0 = 100 %): a host's or the desktop's
// hint. Halfway between two scales goes to the larger (1.25 -> 150); below
// 100 % is 100, above 200 % is 200. 0 for what is no factor at all (not a
// positive finite number): no hint.
constexpr int nearestScale(double factor)
{
    if (!(factor > 0.0) || factor > 1e9) return 0;
    if (factor < 1.25) return 100;
    if (factor < 1.75) return 150;
    return 200;
}

static_assert(scaled(-7, 200) == -14 && scaled(-7, 150) == -10 && scaled(-1, 150) == -1);
static_assert(unscaled(3, 200) == 1 && unscaled(-1, 200) == -1 && unscaled(1305, 150) == 870);
static_assert(scaled(870, 150) == 1305 && scaled(101, 150) == 152 && scaled(101, 200) == 202);

} // namespace tyx::gui
