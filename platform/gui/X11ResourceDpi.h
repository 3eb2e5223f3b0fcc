// The desktop's resolution as X11 desktops publish it: the Xft.dpi entry
// of the server's resource string (the RESOURCE_MANAGER property that xrdb,
// GNOME and KDE write, "name:\tvalue" one a line). 96 dpi is 100 %.
//
// The string comes from whatever wrote the property, so anything may be in
// it: a value that is not a plain positive number of a plausible size is no
// value at all.
#pragma once

namespace tyx::gui {

class X11ResourceDpi {
public:
    static constexpr double kBaseDpi = 96.0;
    static constexpr double kLowestDpi = 24.0;   // below: no screen, a typing error
    static constexpr double kHighestDpi = 960.0; // ten times 96

    // The Xft.dpi value of `resources` (the last one if several), or 0
    // without one, with garbage, or out of the plausible range.
    static double parse(const char* resources);
    // The same as a scale factor (dpi / 96), 0 without one.
    static double factor(const char* resources) { return parse(resources) / kBaseDpi; }
};

} // namespace tyx::gui
