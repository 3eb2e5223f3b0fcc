// The delay engine: a stereo delay line on a clock of its own, with input
// band-limit, soft limiter, feedback with hi-cut and polarity, infinite
// repeat, dry/wet mix and on/off, and the tempo clock. Plain C++: it knows
// nothing of the plug-in interface; the shell hands it the host facts of
// each block.
//
// Threads: setParameter, suspend, resume, setTempo, beginProgramSelection
// and getDisplayState are called on the host's user-interface thread;
// process on its audio thread. suspend and resume are only called while
// processing is stopped. Every value that crosses the two is an atomic
// (see the members).
#pragma once

#include "ParameterIndex.h"

namespace tyx {

// What the host says about one block, gathered by the shell.
struct BlockFacts {
    bool rightInputConnected = true;  // else the right channel processes input 0
    bool rightOutputConnected = true; // else only output 0 is written (mono mix)
    bool hasTempo = false;            // the host answered a time-info request for tempo
    double tempo = 120.0;             // beats per minute, as the host gave it
    bool hasSongPosition = false;     // the host answered a time-info request for ppqPos
    double songPosition = 0.0;        // quarter notes
};

// The editor's snapshot of the engine.
struct DisplayState {
    float oscPhase = 0.0f;   // radians after the last processed sample
    float level = 0.0f;      // peak line-input level since the previous snapshot, times 0.5
    int currentDelayMs = 0;  // delay at the present clock factor
    int nominalDelayMs = 0;  // delay time
    bool tick = false;       // within 20 ms of a period boundary since the last acknowledged tick
};

class DelayEngine {
public:
    DelayEngine();  // initial state for 44100 Hz, buffers allocated and cleared
    ~DelayEngine();
    DelayEngine(const DelayEngine&) = delete;
    DelayEngine& operator=(const DelayEngine&) = delete;

    // Sound parameter 0..17, value 0..1 (clamped; a non-finite value is
    // ignored). Returns the value the editor should show (the value given,
    // except DlyTime above 1 becomes 1 when the clock mode is off). Other
    // indices change nothing and return the value unchanged.
    float setParameter(int index, float value);
    float getParameter(int index) const; // the stored value; 0 for other indices

    void suspend();
    void resume(float hostSampleRate); // rates outside 5000..200000 Hz run at 44100 Hz

    // Program selection prologue: clock mode off, stored Dly<>Clk 0,
    // delayChanged lowered, so that the program's DlyTime is accepted.
    void beginProgramSelection();

    void setTempo(float x); // the editor's tempo control 0..1: 400*x BPM, at least 40
    float getTempo() const;

    DisplayState getDisplayState(); // raises the peak-reset and tick-acknowledge requests

    // Audio thread. inR may equal inL; outR may be null (mono output).
    // Inputs and outputs may be the same arrays (in-place processing).
    void process(const float* inL, const float* inR, float* outL, float* outR, int frames,
                 const BlockFacts& facts);

    int sampleRate() const;
    float delayMs() const;
    float bandLimitCorner() const; // Hz, the corner last given to the band-limit filter
    int bufferLength() const;
    int levelWindow() const;

private:
    // implementation state
};

} // namespace tyx
