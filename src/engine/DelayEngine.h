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

#include "BandLimitFilter.h"
#include "CatmullRom.h"
#include "ParameterIndex.h"
#include "RateCoefficients.h"
#include "Stereo.h"

#include <atomic>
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

    // Read-only inspection for tests. The first and the last read the loop's
    // state: call them on the audio thread or while processing is stopped.
    float smoothedFeedback() const { return loop_.smoothedFeedback; } // after the last processed sample
    float clockSpeed() const { return clockSpeed_.load(std::memory_order_relaxed); }
    float manualRatio() const { return manualRatio_.load(std::memory_order_relaxed); }
    bool holdActive() const { return loop_.holdActive; } // after the last processed block

private:
    struct BlockParameters;
    struct Block;

    void setBandLimitForDoubler(bool doubled, float thresholdHz);
    void updateClockDelay();
    void setDelayFromMs(float ms);
    void recomputeOscillator();
    void clearEngine();
    void adoptRate(int rate);
    void serveHoldRequest();
    void beginClockBlock(const BlockFacts& facts, int frames);
    BlockParameters readBlockParameters();

    // --- Written by the user-interface thread (setParameter, setTempo,
    // beginProgramSelection), read by the audio thread once per block. A
    // value written while a block is running may take effect at the next
    // block. ---
    std::atomic<float> parameters_[kNumSoundParameters]; // DlyTime also by the audio thread (tempo clock)
    std::atomic<float> inputGain_{1.0f}, outputGain_{1.0f};                 // linear targets
    std::atomic<float> delayMs_{2000.0f};                                    // also by the audio thread
    std::atomic<bool> doubled_{false}, dlyInv_{false}, hiCut_{false}, fbInv_{false};
    std::atomic<bool> repeatInfinite_{false}, power_{true}, clockMode_{false};
    std::atomic<float> doublerFactor_{1.0f}, dlyInvSign_{1.0f}, fbInvSign_{1.0f};
    std::atomic<float> manualRatio_{1.0f};
    std::atomic<bool> squareWave_{true};
    std::atomic<float> oscWeight_{0.0f}, envWeight_{1.0f};
    std::atomic<float> rateHz_{0.1f}, oscPeriod_{441000.0f}, oscIncrement_{0.0f};
    std::atomic<int> numeratorIndex_{0}, denominatorIndex_{0};
    std::atomic<float> tempo_{120.0f};                                       // also by the audio thread (host tempo)
    std::atomic<float> clockSpeed_{1.0f}; // for the display: UI (mapping) and audio (end of block)
    BandLimitFilter bandLimit_;           // coefficients published by the UI thread

    // --- Hand-over flags: raised by one thread (release), consumed by the
    // audio thread (acquire). ---
    std::atomic<bool> delayChanged_{false};       // raised by setParameter and updateClockDelay
    std::atomic<bool> peakResetRequest_{false};   // raised by getDisplayState
    std::atomic<bool> tickAckRequest_{false};     // raised by getDisplayState
    std::atomic<int> holdRequest_{-1};            // RptInf: -1 none, else the new holdActive (holdGain restarts)

    // --- Written by the audio thread at the end of each block, read by
    // getDisplayState. ---
    std::atomic<float> shownPhase_{0.0f}, shownPeak_{0.0f};
    std::atomic<bool> shownTick_{false};

    // --- Audio-thread state. The constructor, suspend and resume also write
    // it, while processing is stopped. ---
    // The loop's own state. process copies it into a local for the block, so
    // the compiler can keep it in registers (the output arrays could alias
    // members, which would force a store of every member on every sample).
    struct LoopState {
        int writePosition = 0, readPosition = 0;
        float delayLength = 0.0f;           // cells
        float tickPhase = 0.0f;             // fraction of a tick since the last tick
        float clockStep = 1.0f;             // the previous sample's 1/S
        Stereo inputHistory[4];             // x[t-3] .. x[t], limited line input
        Stereo readHistory[4];              // r0 (oldest) .. r3
        CatmullRom output;                  // the spline through the read history
        Stereo levelSum;
        int ringPosition = 0;
        Stereo feedback;
        float peakLevel = 0.0f;
        bool holdActive = false;
        float holdGain = 1.0f;
        BandLimitFilter::Section bandFirst, bandSecond;
        Stereo hiCutState;
        float envelope = 0.0f;              // flushed
        float oscPhase = 0.0f;              // radians, -pi..pi
        float smoothedInputGain = 1.0f, smoothedOutputGain = 1.0f, smoothedMix = 0.5f;
        float smoothedFeedback = 0.0f, smoothedDepth = 0.0f;
        float denormalOffset = 1e-10f;      // sign flips every sample
        float clockSpeed = 1.0f;            // the last sample's S
        int periodPosition = 0;             // samples
        bool tickFlag = false;
    };

    static void applyDelayLength(LoopState& s, const RateCoefficients& rate, float delayMs);
    template <bool kPower, bool kMono, bool kHiCut, bool kQuiet> void run(Block& block);
    template <bool kPower, bool kMono, bool kHiCut, bool kQuiet, bool kSettled, bool kSteady, bool kUnit>
    int runSamples(Block& block, int start);
    bool unitClockHolds(const Block& block) const;

    RateCoefficients rate_;                 // also read by setParameter (fs for Rate, Dlyx2)
    std::vector<float> line_;               // the delay line: bufferLength cells of (left, right)
    float levelRing_[2 * kMaxLevelWindow] = {}; // (left, right) magnitudes
    LoopState loop_;
    BandLimitFilter::Coefficients bandCoefficients_; // the set in use
    unsigned bandGeneration_ = 0;                    // generation of that set
    float songPosition_ = 0.0f;             // quarter notes
    int periodLength_ = 0;                  // samples, this block
};

} // namespace tyx
