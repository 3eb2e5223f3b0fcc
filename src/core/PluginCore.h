// Tyx70 without any plug-in format: the delay engine, the store of 17
// programs, the MIDI map with learn and unlearn, the default bank and the
// settings, and the link to the panel. A face (formats/vst2, formats/lv2,
// ...) translates its format's calls into these and passes the core's
// notifications (PluginHost) on to its host.
//
// There is no edit buffer: every change of a sound parameter from the host,
// the panel or a MIDI controller is written into the current program at
// once, except a DlyTime that arrives while the clock mode is on (the tempo
// gives the delay then; the program keeps its own for when the clock goes
// off), a switch value that means what the program holds already (its 0.25
// or 0.75 stays), and the values a program applies when it is selected.
//
// Threads: parameters, control changes and the tempo may be set from any
// thread at once: they are stored as atomic inputs, and the audio thread
// derives every working value at the start of its next block (the engine's
// contract, DelayEngine.h). process runs on the audio thread. Programs,
// state and files are handled on the host's main or user-interface thread;
// a control change that arrives meanwhile is stored like any other.
#pragma once

#include "DelayEngine.h"
#include "EditorLink.h"
#include "MidiMap.h"
#include "ProgramStore.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tyx {

class PluginHost;

// The host's transport at the start of a block.
struct Transport {
    bool hasTempo = false;    // the host told its tempo
    double tempo = 120.0;     // beats per minute
    bool hasPosition = false; // the host told its song position
    double position = 0.0;    // quarter notes from the song's start
    bool playing = false;     // the transport rolls (the sound does not depend on it)
};

// One timed input within a block.
struct Event {
    enum class Type : uint8_t {
        Parameter,     // number: sound parameter 0..17, value: 0..1
        ControlChange, // number: controller 0..127 (any channel), value: 0..127
    };
    Type type = Type::Parameter;
    uint32_t offset = 0; // frames from the block's start; from `frames` on, at the block's end
    int32_t number = 0;
    float value = 0.0f;
};

// One block of audio. A null right input plays the left input on both
// channels; a null right output receives nothing (the left one then holds
// the mono mix).
struct AudioBlock {
    const float* inLeft = nullptr;
    const float* inRight = nullptr;
    float* outLeft = nullptr;
    float* outRight = nullptr;
    int frames = 0;
};

class PluginCore : public EditorLink {
public:
    static constexpr int kParameterCount = kNumSoundParameters;
    static constexpr int kProgramCount = kNumPrograms;
    // The state: a five-byte header (identifier, kind, like the files),
    // the current program as one byte, the bank file (.tyb) and the
    // MIDI-settings file (.tym), whole.
    static constexpr size_t kStateSize = 5 + 1 + 1637 + 77;

    // The factory bank and the bindings recorded in the settings (the
    // default map on a first start). No program is applied yet: the face
    // loads the default bank (loadDefaultBank) where it has a panel, then
    // selects program 0.
    explicit PluginCore(PluginHost* host = nullptr);
    ~PluginCore() override;
    PluginCore(const PluginCore&) = delete;
    PluginCore& operator=(const PluginCore&) = delete;

    void setHost(PluginHost* host) { pluginHost.store(host); }

    // ---- audio (the audio thread) ----
    // `rate` in Hz (outside 5000..200000: 44100). Clears the delay line.
    void activate(float rate);
    void deactivate();
    // Runs the block; each event takes effect at its offset (the block is
    // cut there), in the order given. When the host's tempo moved the
    // clock's delay, the host is told (performEdit of DlyTime), at most
    // once a block.
    void process(const AudioBlock& block, const Event* events, int eventCount, const Transport& transport);
    // The transport `frames` into a block that starts at `transport`: the
    // song position moved on by them at the tempo. For a face that plays
    // a block in slices (each slice plays at its own position).
    Transport transportAfter(const Transport& transport, int frames) const;
    // A control change now (on the audio thread, between blocks): the
    // parameter bound to `controller` takes value/127, the host is not told.
    // During learn it binds the controller first.
    void controlChange(int controller, int value);
    // The echo's length in seconds: the delay times the repeats until they
    // fall below -100 dB; infinite with infinite repeat or full feedback.
    double tailSeconds() const;

    // ---- parameters from the host (any thread) ----
    // A host's value (automation, a restored session): stored, played,
    // shown; a non-finite value is ignored.
    void setParameter(int index, float value);
    // The host's texts (at most 16 characters and the terminator).
    void parameterDisplay(int index, char* text) const;
    static void parameterName(int index, char* text);  // at most 12 characters
    static void parameterLabel(int index, char* text); // at most 2 characters
    // Parameter `index` driven by `controller` (outside 0..127: by none).
    void bindController(int index, int controller);

    // ---- programs (main or user-interface thread) ----
    // The host renamed the current program: the panel is told.
    void hostRenamedProgram(const char* name);
    // The program's record, for a face that shows its values.
    const CProgram* program(int index) const;

    // ---- state ----
    // The whole store as bytes (kStateSize).
    std::vector<uint8_t> saveState() const;
    // Takes the state whole and applies its current program, or, when
    // anything in it is damaged (size, header, a file inside, the program
    // number), changes nothing and answers the message for the user.
    const char* restoreState(const uint8_t* data, size_t size);
    // One of the product's files (or the state) as bytes, and taking one.
    std::vector<uint8_t> bytes(StoreBytes kind) const;
    const char* load(StoreBytes kind, const uint8_t* data, size_t size);
    // Program `index` as a preset file, and a preset file taken into it
    // (then selected); outside 0..16 nothing (an empty vector, a message).
    std::vector<uint8_t> presetBytes(int index) const;
    const char* loadPreset(int index, const uint8_t* data, size_t size);

    // ---- settings ----
    // Loads the bank that the settings name as the default bank into the
    // store (no program applied); a damaged one is refused with a message.
    void loadDefaultBank();
    void loadMidiSettingsFromSettings();

    // ---- EditorLink: the panel ----
    void setEditorListener(EditorListener* listener) override;
    float parameter(int index) const override;
    void editParameter(int index, float value) override;
    void editParameterWithGesture(int index, float value) override;
    void beginEdit(int index) override;
    void endEdit(int index) override;
    void setTempo(float x) override;
    float tempo() const override { return engine.getTempo(); }
    DisplayState displayState() override { return engine.getDisplayState(); }
    int currentProgram() const override { return store.current(); }
    void programName(int index, char* name) const override;
    void selectProgram(int index) override;
    void renameCurrentProgram(const char* name) override;
    void fetchBytes(StoreBytes kind, BytesReady ready) override;
    void loadBytes(StoreBytes kind, const uint8_t* data, size_t size, LoadDone done) override;
    void fetchPresetBytes(int index, BytesReady ready) override;
    void loadPresetBytes(int index, const uint8_t* data, size_t size, LoadDone done) override;
    int controllerOf(int index) const override { return midi.controllerOf(index); }
    void armLearn() override;
    void endLearn() override;
    void armUnlearn() override;
    void endUnlearn() override;
    bool learnArmed() const override { return midi.learnArmed(); }
    bool unlearnArmed() const override { return midi.unlearnArmed(); }
    void storeMidiSettings() override;

    // For tests and tools.
    const DelayEngine& getEngine() const { return engine; }
    const MidiMap& midiMap() const { return midi; }
    MidiMap& midiMap() { return midi; }
    ProgramStore& programStore() { return store; }

private:
    // The value as a host sees it: limited to 0..1, switches 0 or 1.
    static float hostValue(int index, float value);
    // Into the current program (the store hook), and what it means for
    // learn and unlearn.
    void storeValue(int index, float value);
    bool keepsStoredValue(int index, float value) const;
    static float storedValue(int index, float value);
    void followClockOff(int index, float value);
    // To the engine and the panel. `gesture`: the user's edit (or a program
    // the user selected), whose consequences the host is told of inside
    // begin and end edit.
    void apply(int index, float value, bool gesture);
    // Begin edit, performEdit with the value held, performEdit with
    // `given`, end edit.
    void announceEdit(int index, float given);
    // Tells the host the DlyTime held now when it differs from `before`
    // (the clock moved it, or ignored the value given). True when it told.
    bool reportDelayTime(float before, bool gesture);
    void applyEvent(const Event& event);
    void runEngine(const AudioBlock& block, int start, int end, const BlockFacts& facts);
    void programsReplaced();
    void applyCurrentProgram();
    PluginHost* host() const { return pluginHost.load(std::memory_order_acquire); }
    EditorListener* editor() const { return editorListener.load(std::memory_order_acquire); }

    DelayEngine engine;
    ProgramStore store;
    MidiMap midi;
    std::atomic<PluginHost*> pluginHost;
    std::atomic<EditorListener*> editorListener{nullptr};
    // A DlyTime the program did not take because the clock mode was on
    // (NaN: none); a Dly<>Clk off that the engine gives it to gives it to
    // the program too.
    std::atomic<float> delayWhileClocked{NAN};
};

} // namespace tyx
