// The rear panel (bitmap 129), shown full-window by the about screen: jack
// sockets, mains inlet, the serial plate and the credits.
#pragma once

#include "Canvas.h"
#include "Fonts.h"

class RearPanel {
public:
    RearPanel(const Fonts& panelFonts, int percent);

    Canvas draw() const;

private:
    void jack(Canvas& canvas, float cx, float cy, const char* label) const;
    void midiSocket(Canvas& canvas, float cx, float cy) const;
    void mainsInlet(Canvas& canvas, float left, float top) const;
    void serialPlate(Canvas& canvas, float left, float top, float right, float bottom) const;
    void credits(Canvas& canvas) const;

    const Fonts& fonts;
    int percent;
};
