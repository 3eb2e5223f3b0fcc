// What the panel asks of the plug-in, in the product's words and nothing of
// any format. PluginCore implements it, so a panel in the plug-in's process
// works on the core directly; a panel in a UI process of its own (an LV2
// UI without instance-access) gets an implementation that carries each
// call as a port write or a message to the plug-in, and answers the
// reading calls from what the plug-in last told it.
//
// The panel runs the file dialogs and reads and writes the files itself;
// the plug-in only sees their bytes, checks them, and takes them whole or
// refuses them whole. Answers that may have to travel (the bytes to save,
// the outcome of a load) come back through a callback, on the panel's
// thread, at once or at a later idle.
//
// Threads: the panel's (user-interface) thread only.
#pragma once

#include "DisplayState.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tyx {

class EditorListener;

// The product's files, and the whole state.
enum class StoreBytes {
    Bank,         // .tyb: the 17 programs; loading it selects program 0
    DefaultBank,  // .tyb: the 17 programs as the default bank loads them, no program applied
    Preset,       // .tyx: one program, into the current program, which is then applied
    MidiSettings, // .tym: the 18 controller bindings
    State,        // the bank, the current program and the bindings (PluginCore::saveState)
};

class EditorLink {
public:
    using BytesReady = std::function<void(std::vector<uint8_t> bytes)>;
    // Null when the bytes were taken, else the message for the user.
    using LoadDone = std::function<void(const char* error)>;

    virtual ~EditorLink() = default;

    // The panel to tell of changes (null: none). The panel sets it once it
    // exists and clears it before it goes.
    virtual void setEditorListener(EditorListener* listener) = 0;

    // ---- parameters (sound parameters 0..17) ----
    // The value the plug-in holds, as a host sees it: 0..1, switches 0 or 1.
    virtual float parameter(int index) const = 0;
    // The user moved a control: the plug-in takes the value and tells its
    // host (inside the control's own begin and end edit).
    virtual void editParameter(int index, float value) = 0;
    // The same as a gesture of its own: begin edit, the value, end edit
    // (the step buttons and the delay slider). A non-finite value does
    // nothing.
    virtual void editParameterWithGesture(int index, float value) = 0;
    // The control's gesture on `index` starts or ends.
    virtual void beginEdit(int index) = 0;
    virtual void endEdit(int index) = 0;

    // ---- clock and display ----
    // x from 0 to 1: the editor's tempo, 400 x BPM, at least 40.
    virtual void setTempo(float x) = 0;
    // Beats per minute, 40 to 400.
    virtual float tempo() const = 0;
    // What the display, the meter and the LEDs show; taking it restarts the
    // engine's peak and tick collection.
    virtual DisplayState displayState() = 0;

    // ---- programs (0..16) ----
    virtual int currentProgram() const = 0;
    // At most 24 characters and the terminator into `name`.
    virtual void programName(int index, char* name) const = 0;
    // Applies the program (every parameter told to the host as an edit).
    virtual void selectProgram(int index) = 0;
    virtual void renameCurrentProgram(const char* name) = 0;

    // ---- files ----
    virtual void fetchBytes(StoreBytes kind, BytesReady ready) = 0;
    virtual void loadBytes(StoreBytes kind, const uint8_t* data, size_t size, LoadDone done) = 0;
    // A preset (.tyx) of program `index`, and one taken into program
    // `index`, which is then selected: a preset dialog acts on the program
    // that was current when its button was pressed. A link that cannot
    // address programs acts on the current one.
    virtual void fetchPresetBytes(int index, BytesReady ready)
    {
        (void)index;
        fetchBytes(StoreBytes::Preset, std::move(ready));
    }
    virtual void loadPresetBytes(int index, const uint8_t* data, size_t size, LoadDone done)
    {
        (void)index;
        loadBytes(StoreBytes::Preset, data, size, std::move(done));
    }

    // ---- MIDI ----
    // The controller bound to parameter `index`, 0..127, or kNotAssigned.
    virtual int controllerOf(int index) const = 0;
    // Learn: the next parameter moved is the target, the next controller
    // (below 120) that arrives drives it. Unlearn: the next parameter moved
    // loses its controller.
    virtual void armLearn() = 0;
    virtual void endLearn() = 0;
    virtual void armUnlearn() = 0;
    virtual void endUnlearn() = 0;
    virtual bool learnArmed() const = 0;
    virtual bool unlearnArmed() const = 0;
    // Records the bindings held now as those every new instance starts with.
    virtual void storeMidiSettings() = 0;
};

} // namespace tyx
