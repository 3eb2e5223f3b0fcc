// What the core tells the panel, wherever the panel runs: in the plug-in's
// process (the core calls it directly) or in a UI process of its own (the
// face carries these as messages).
//
// Threads: every call may come from any thread (parameterChanged and
// learnEnded from the audio thread, when a MIDI controller moves a
// parameter or ends learning). The panel only notes what happened there and
// shows it on its own thread at its next idle: it never locks, allocates,
// waits or touches a control from another thread.
#pragma once

namespace tyx {

class EditorListener {
public:
    virtual ~EditorListener() = default;
    // Parameter `index` (0..17) changed; `value` is what the panel shows.
    virtual void parameterChanged(int index, float value) = 0;
    // Program `program` (0..16) has a new name.
    virtual void programNameChanged(int program, const char* name) = 0;
    // A program was selected, or the whole store was replaced (a bank, a
    // state): the panel reads the names and the current program again.
    virtual void programsChanged() = 0;
    // MIDI learn (unlearn) has ended: a controller was learned (a parameter
    // unlearned), or it was switched off.
    virtual void learnEnded() = 0;
    virtual void unlearnEnded() = 0;
};

} // namespace tyx
