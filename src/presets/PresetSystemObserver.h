// What the preset system tells its editor: a program got a new name, and
// MIDI learn or unlearn has ended. Implemented by the editor; the effect
// finds it through its editor object.
#pragma once

namespace tyx {

class PresetSystemObserver {
public:
    virtual ~PresetSystemObserver() = default;
    virtual void programNameChanged(int program, const char* name) = 0;
    // May come from the audio thread (a controller message ends learning).
    virtual void learnEnded() = 0;
    virtual void unlearnEnded() = 0;
};

} // namespace tyx
