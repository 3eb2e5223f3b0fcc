// What the editor needs of the effect besides its parameters: the tempo
// control of clock mode and the engine's display snapshot. The effect
// implements it, so that the editor does not depend on the effect class.
#pragma once

#include "DisplayState.h"

namespace tyx {

class EditorEngine {
public:
    virtual ~EditorEngine() = default;
    // x from 0 to 1: tempo 400 x BPM, at least 40.
    virtual void setTempo(float x) = 0;
    // Beats per minute, 40 to 400.
    virtual float getTempo() const = 0;
    // Taking it restarts the engine's peak and tick collection.
    virtual DisplayState getDisplayState() = 0;
};

} // namespace tyx
