// The engine's state as the editor shows it: what the editor needs of the
// engine's types, without the engine itself.
#pragma once

namespace tyx {

// The editor's snapshot of the engine.
struct DisplayState {
    float oscPhase = 0.0f;  // radians after the last processed sample
    float level = 0.0f;     // peak line-input level since the previous snapshot, times 0.5
    int currentDelayMs = 0; // delay at the present clock factor
    int nominalDelayMs = 0; // delay time
    bool tick = false;      // within 20 ms of a period boundary since the last acknowledged tick
};

} // namespace tyx
