// What the preset system tells its editor: a program got a new name, and
// MIDI learn or unlearn has ended. Implemented by the editor; the effect
// finds it through its editor object.
#pragma once

namespace tyx {

class PresetSystemObserver {
public:
    virtual ~PresetSystemObserver() = default;
    // Any of them may come from any thread (learnEnded and unlearnEnded
    // from the audio thread, when a controller message ends learning): the
    // editor only notes them there and shows them on its own thread.
    virtual void programNameChanged(int program, const char* name) = 0;
    virtual void learnEnded() = 0;
    virtual void unlearnEnded() = 0;
};

} // namespace tyx
