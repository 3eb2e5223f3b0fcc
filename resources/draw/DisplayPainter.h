// The LED readouts: seven-segment digits behind the display glass, the column
// of three indicator LEDs, the headroom meter, the bypass and rate LEDs.
#pragma once

#include "Canvas.h"

class DisplayPainter {
public:
    static constexpr int kBlank = 10;
    static constexpr int kLetterP = 11;

    // frame 0..9 the digits, kBlank all segments dark, kLetterP the letter P.
    static void digit(Canvas& canvas, float width, float height, int frame);
    // bits: 0 bottom LED (hi-cut), 1 middle (infinite repeat), 2 top (clock tick).
    static void ledColumn(Canvas& canvas, float width, float height, int bits);
    // frame 0 (all dark) .. 20 (all five lit); 0 dB at the top.
    static void meter(Canvas& canvas, float width, float height, int frame, int frames);
    static void bypassLed(Canvas& canvas, float width, float height, bool lit);
    static void rateLed(Canvas& canvas, float width, float height, float brightness);

    // Centre of LED i (0 top) of the column, in the column's own coordinates.
    static float columnLedY(float height, int i);
    // Centre of meter LED i (0 top, 0 dB), in the meter's own coordinates.
    static float meterLedY(float height, int i);
    // Brightness 0..1 of meter LED i (0 top) in a frame.
    static float meterLedBrightness(int i, int frame, int frames);

private:
    static unsigned segmentsFor(int frame);
};
