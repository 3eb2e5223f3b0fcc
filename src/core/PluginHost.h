// What the core asks of the face that carries it: the notifications a face
// passes on to its host. The face implements it in its format's words
// (VST 2.4: audioMasterBeginEdit, audioMasterAutomate, ...).
//
// Threads: any of them may come from any thread (performEdit from the audio
// thread when the host's tempo moves the clock's delay, or when a MIDI
// controller moves a parameter); a face forwards or notes them and never
// blocks there.
#pragma once

namespace tyx {

class PluginHost {
public:
    virtual ~PluginHost() = default;
    // A user's gesture on parameter `index` (0..17) starts.
    virtual void beginEdit(int index) = 0;
    // Parameter `index` now holds `value` (0..1, switches 0 or 1): the host's
    // copy, its automation and its undo follow.
    virtual void performEdit(int index, float value) = 0;
    // The gesture on `index` ends.
    virtual void endEdit(int index) = 0;
    // Program names or the current program changed: the host shows them again.
    virtual void displayChanged() = 0;
    // The panel wants another size, in pixels.
    virtual void sizeChanged(int width, int height) = 0;
};

} // namespace tyx
