// The delay engine: a stereo delay line on a clock of its own, with input
// band-limit, soft limiter, feedback with hi-cut and polarity, infinite
// repeat, dry/wet mix and on/off, and the tempo clock. Plain C++: it knows
// nothing of the plug-in interface; the shell hands it the host facts of
// each block.
//
// Threads. Parameters arrive on any number of threads at once: hosts call
// setParameter from their user-interface thread and from their audio thread
// (automation), MIDI control changes arrive on the audio thread, the editor
// sets them on the user-interface thread. So:
// - setParameter, setTempo and beginProgramSelection may be called on any
//   thread, also at the same time. They only store inputs: the normalised
//   value of the parameter (an atomic) with its changed mark, the tempo, and
//   DlyTime's value in clock mode (the note value of the tempo, which the
//   audio thread asserts again at every block).
// - Everything derived from the inputs (gains, signs, switch states, clock
//   factors, oscillator weights and step, the band-limit coefficients, the
//   clock mode, the delay, the hold) has exactly one writer: the audio
//   thread, at the start of each block (deriveWorkingValues), or the thread
//   that calls suspend or resume while processing is stopped. A change
//   therefore takes effect at the next block, and the changes made between
//   two blocks take effect together, in whatever order they came.
// - getParameter, delayMs and the display texts answer from the inputs (as
//   the next block will derive them), so they are right before any block
//   runs; getDisplayState and the inspection accessors read derived values
//   (atomics written by the audio thread).
// - process runs on the audio thread; suspend and resume only while
//   processing is stopped.
#pragma once

#include "BandLimitFilter.h"
#include "CatmullRom.h"
#include "DisplayState.h"
#include "ParameterIndex.h"
#include "RateCoefficients.h"
#include "SettledGains.h"
#include "Stereo.h"

#include <atomic>
#include <cstdint>
#include <vector>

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

class DelayEngine {
public:
    DelayEngine(); // initial state for 44100 Hz, buffers allocated and cleared
    ~DelayEngine();
    DelayEngine(const DelayEngine&) = delete;
    DelayEngine& operator=(const DelayEngine&) = delete;

    // Sound parameter 0..17, value 0..1 (clamped; a non-finite value is
    // ignored). Returns the value the editor should show (the value given,
    // except DlyTime above 1 becomes 1 when the clock mode is off). Other
    // indices change nothing and return the value unchanged. DlyTime is
    // ignored while Dly<>Clk is on (the tempo gives it then). While the
    // infinite repeat holds, the delay and the clock mode stay as they were
    // when the hold was taken up; the values set meanwhile are kept, answered
    // by getParameter, and take effect when the repeat is released.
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
    void process(const float* inL, const float* inR, float* outL, float* outR, int frames, const BlockFacts& facts);

    // The working values derived from the parameters, for inspection (tests).
    struct WorkingValues {
        float inputGain, outputGain, doublerFactor, dlyInvSign, fbInvSign, manualRatio;
        float oscWeight, envWeight, rateHz, oscIncrement, bandLimitCorner, delayMs;
        bool doubled, dlyInv, hiCut, fbInv, squareWave, power, clockMode, repeatInfinite;
        bool operator==(const WorkingValues&) const = default;
    };
    WorkingValues workingValues() const;

    // Audio thread, after process: whether the block's start moved DlyTime's
    // value to the note value of a new tempo (the host's), so that the host
    // can be told.
    bool blockMovedDelayTime() const { return movedDelayTime; }

    int sampleRate() const;
    // The delay in ms that the parameters give now: the held delay while the
    // infinite repeat holds, else DlyTime x 3200.
    float delayMs() const;
    float bandLimitCorner() const; // Hz, the corner last given to the band-limit filter
    int bufferLength() const;
    int levelWindow() const;

    // Read-only inspection for tests. The first and the last read the loop's
    // state: call them on the audio thread or while processing is stopped.
    float smoothedFeedback() const { return loopState.smoothed.feedback; } // after the last processed sample
    float clockSpeed() const { return derived.clockSpeed.load(std::memory_order_relaxed); }
    float manualRatio() const { return derived.manualRatio.load(std::memory_order_relaxed); }
    bool holdActive() const { return loopState.holdActive; } // after the last processed block

private:
    struct BlockParameters;
    struct Block;

    static constexpr float kHoldStartGain = 0.001f;     // -60 dB
    static constexpr float kDlyx2Threshold = 28000.0f;  // Hz, when the Dlyx2 switch picks the corner
    static constexpr float kResumeThreshold = 30000.0f; // Hz, when a rate change picks it

    // Inputs (any thread).
    void storeInput(int index, float value);
    void storeClockDelay(); // DlyTime = the note value of the tempo
    float input(int index) const { return inputValues[index].load(std::memory_order_relaxed); }
    // Derivation (audio thread at a block's start, or while processing is stopped).
    // takeUpRepeat false (suspend, resume): a new RptInf value waits for the
    // first block.
    void deriveWorkingValues(const BlockFacts& facts, bool takeUpRepeat = true);
    void refreshWorking() { working = workingValues(); }
    void deriveParameter(int index);
    void deriveDelay(uint32_t changed, bool tempoMoved);
    void setBandLimit(float cornerHz);
    void recomputeOscillator();
    void clearEngine();
    void adoptRate(int rate);
    void beginClockBlock(const BlockFacts& facts, int frames);
    BlockParameters readBlockParameters();

    // --- Inputs, written by any thread, read by the audio thread at the
    // start of a block. A writer stores the value (relaxed), then marks it
    // changed (release); the audio thread takes the marks (acquire), then
    // reads the values. ---
    std::atomic<float> inputValues[kNumSoundParameters]; // DlyTime also by the audio thread (tempo clock)
    std::atomic<uint32_t> changedInputs{0};              // bit i: parameter i set since the last block
    std::atomic<float> inputTempo{120.0f};               // setTempo, and the audio thread (host tempo)
    // DlyTime written in clock mode since the last block: a Dly<>Clk off in
    // the same interval takes it, whatever the order of the two.
    std::atomic<float> delayWhileClocked{0.0f};
    std::atomic<bool> delayWrittenWhileClocked{false}; // lowered by the audio thread at a block's start

    // --- Derived working values: written only by the audio thread (or while
    // processing is stopped); atomics so that other threads may inspect
    // them. ---
    struct DerivedValues {
        std::atomic<float> inputGain{1.0f}, outputGain{1.0f}; // linear targets
        std::atomic<float> delayMs{2000.0f};                  // the delay the loop uses
        std::atomic<bool> doubled{false}, dlyInv{false}, hiCut{false}, fbInv{false};
        std::atomic<bool> repeatInfinite{false}, power{true}, clockMode{false};
        std::atomic<float> doublerFactor{1.0f}, dlyInvSign{1.0f}, fbInvSign{1.0f};
        std::atomic<float> manualRatio{1.0f};
        std::atomic<bool> squareWave{true};
        std::atomic<float> oscWeight{0.0f}, envWeight{1.0f};
        std::atomic<float> rateHz{0.1f}, oscPeriod{441000.0f}, oscIncrement{0.0f};
        std::atomic<float> clockSpeed{1.0f};     // at a block's start manualRatio x doubler, at its end the last S
        std::atomic<float> bandCorner{14000.0f}; // Hz, the corner of bandCoefficients
    };
    DerivedValues derived;
    // The audio thread's copy of the derived working values, refreshed
    // wherever they are derived (refreshWorking), so that a block reads
    // them as one plain struct.
    WorkingValues working{};
    bool movedDelayTime = false;

    // --- Hand-over flags: raised by one thread (release), consumed by the
    // audio thread (acquire). ---
    std::atomic<bool> delayChangeRequest{false}; // raised by the derivation of the delay
    std::atomic<bool> peakResetRequest{false};   // raised by getDisplayState
    std::atomic<bool> tickAckRequest{false};     // raised by getDisplayState

    // --- Written by the audio thread at the end of each block, read by
    // getDisplayState. ---
    std::atomic<float> shownPhase{0.0f}, shownPeak{0.0f};
    std::atomic<bool> shownTick{false};

    // --- Audio-thread state. The constructor, suspend and resume also write
    // it, while processing is stopped. ---
    // The loop's own state. runSamples copies it whole into a local for the
    // block, so the compiler can keep it in registers (the output arrays
    // could alias members, which would force a store of every member on
    // every sample), and stores it back whole.
    struct LoopState {
        // The stereo values first and the one flag last, and only what the
        // loop works on: with holes between members, or members it never
        // touches, the compiler keeps the whole local in memory and copies
        // it in and out as a block of bytes, on top of the members' loads
        // and stores.
        Stereo inputHistory[4]; // x[t-3] .. x[t], limited line input
        Stereo readHistory[4];  // r0 (oldest) .. r3
        Stereo levelSum;
        Stereo feedback;
        Stereo hiCutState;
        int writePosition = 0, readPosition = 0;
        float delayLength = 0.0f; // cells
        float tickPhase = 0.0f;   // fraction of a tick since the last tick
        float clockStep = 1.0f;   // the previous sample's 1/S
        int ringPosition = 0;
        float peakLevel = 0.0f;
        float holdGain = 1.0f;
        float envelope = 0.0f;                           // flushed
        float oscPhase = 0.0f;                           // radians, -pi..pi
        Smoothed smoothed{1.0f, 1.0f, 0.5f, 0.0f, 0.0f}; // input and output gain, mix, feedback, depth
        float denormalOffset = 1e-10f;                   // sign flips every sample
        float clockSpeed = 1.0f;                         // the last sample's S
        bool holdActive = false;

        void pushInput(Stereo x)
        {
            inputHistory[0] = inputHistory[1];
            inputHistory[1] = inputHistory[2];
            inputHistory[2] = inputHistory[3];
            inputHistory[3] = x;
        }
        void pushRead(Stereo r)
        {
            readHistory[0] = readHistory[1];
            readHistory[1] = readHistory[2];
            readHistory[2] = readHistory[3];
            readHistory[3] = r;
        }
        CatmullRom inputSpline() const
        {
            return CatmullRom(inputHistory[0], inputHistory[1], inputHistory[2], inputHistory[3]);
        }
        CatmullRom readSpline() const
        {
            return CatmullRom(readHistory[0], readHistory[1], readHistory[2], readHistory[3]);
        }
    };

    static void applyDelayLength(LoopState& s, const RateCoefficients& rate, float delayMs);
    void restartWriteGain(LoopState& s) const;
    void settleSmoothers();
    template <bool kPower, bool kMono, bool kHiCut, bool kQuiet> void run(Block& block);
    template <bool kPower, bool kMono, bool kHiCut, bool kQuiet, bool kSettled, bool kSteady, bool kUnit>
    int runSamples(Block& block, int start);
    bool unitClockHolds(const Block& block) const;

    RateCoefficients rateCoefficients;         // also read by setParameter (fs for Rate, Dlyx2)
    std::vector<float> delayLine;              // the delay line: bufferLength cells of (left, right)
    float levelRing[2 * kMaxLevelWindow] = {}; // (left, right) magnitudes
    LoopState loopState;
    // The state that only a block's start and end use, apart from the loop's
    // so that the loop copies nothing it does not work on.
    struct BlockState {
        int periodPosition = 0; // samples
        bool tickFlag = false;
        bool lineSilent = true; // nothing written since the line was cleared
    };
    BlockState blockState;
    // The band limit's state, apart from loopState: its pass runs ahead of
    // the loop over each chunk, and sharing a struct would keep the loop's
    // state out of registers.
    BandLimitFilter::State bandState;
    BandLimitFilter::Coefficients bandCoefficients; // the set in use
    SettledGains settledGains;                      // the last settled block's gains
    float clockSongPosition = 0.0f;                 // quarter notes
    int blockPeriodLength = 0;                      // samples, this block
};

} // namespace tyx
