// The editor as it first opens: the front panel with every control in its
// start-up frame at its place, for the documentation.
#pragma once

#include "Artwork.h"
#include "Canvas.h"
#include "Fonts.h"

class PanelPreview {
public:
    static Canvas draw(const Artwork& artwork, const Fonts& fonts);
};
