// Style bits of the text controls and the rocker's orientation.
#pragma once

#include <cstdint>

enum CStyle : int32_t {
    kNoTextStyle = 1 << 0, // no text drawn
    kNoDrawStyle = 1 << 1, // nothing drawn at all
    kNoFrame = 1 << 2,     // no frame rectangle around the text
    kCheckStyle = 1 << 3,  // option menu: a check mark at the current entry
    kHorizontal = 1 << 4,  // rocker split into a left and a right half
    kVertical = 1 << 5,    // rocker split into a top and a bottom half
};
