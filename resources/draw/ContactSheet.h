// Every bitmap with every frame, each labelled with its resource id: the
// reviewer's view of the whole artwork at one scale (at 100 % the small
// bitmaps twice as large).
#pragma once

#include "Artwork.h"
#include "Canvas.h"
#include "Fonts.h"

class ContactSheet {
public:
    static constexpr int kWidth = 1760;

    static Canvas draw(const Artwork& artwork, const Fonts& fonts);
};
