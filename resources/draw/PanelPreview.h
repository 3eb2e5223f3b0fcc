// The editor as it first opens: the front panel with every control in its
// start-up frame at its place, for the documentation.
#pragma once

#include "Artwork.h"
#include "Canvas.h"
#include "Fonts.h"

class PanelPreview {
public:
    // The window as it opens: knobs at their defaults, Power on, all else dark.
    static Canvas draw(const Artwork& artwork, const Fonts& fonts);
    // The same panel while playing: knobs turned, buttons on, LEDs and meter lit.
    static Canvas drawPlaying(const Artwork& artwork, const Fonts& fonts);
};
