// One --cc SECONDS:CONTROLLER:VALUE[:CHANNEL]: a MIDI control change and the
// time, from the start of the render, at which the host sends it.
#pragma once

struct ControlChange {
    double seconds = 0.0; // >= 0
    int controller = 0;   // 0..127
    int value = 0;        // 0..127
    int channel = 1;      // 1..16
};
