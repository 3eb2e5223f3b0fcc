#include "DelayEngine.h"

#include "CatmullRom.h"
#include "Dispatch.h"
#include "Maths.h"
#include "NoteValues.h"
#include "OscillatorTerms.h"
#include "SettledGains.h"
#include "ParameterInfo.h"
#include "ParameterMapping.h"
#include "Quantiser.h"
#include "TempoClock.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tyx {

namespace {

// A finite input sample beyond this magnitude is limited to it. With the
// input gain (at most 4) and the filter sums the signal then stays many
// orders of magnitude below float overflow, so no infinity (and from it no
// NaN) can enter the filter states or the line.
constexpr float kInputLimit = 1e15f;

// Lowest clock factor S. The modulated S can come near 0 or below when the
// smoothed depth lags a steep fall of Depth; the floor keeps the tick step
// 1/S at most 64, so a sample runs at most 65 ticks. Wherever S is at least
// 0.5 * doublerFactor (every settled state) the floor changes nothing.
constexpr float kMinClockSpeed = 1.0f / 64.0f;

// The period count over one block, in closed form. Each sample adds one to
// the position; a position above P is a boundary (the count restarts at 0,
// and a waiting hold starts); a position within window20 of either end of
// the period lights the tick flag. Between boundaries the position only
// grows, so the block lit the flag if it crossed a boundary, began inside
// the first window, or ended inside the last one.
struct PeriodCount {
    int holdStartsAt = -1; // sample at whose end the hold starts, or -1
    int finalPosition = 0;
    bool anyNear = false;

    static PeriodCount of(int position, int period, int window20, int frames, bool holdWaiting)
    {
        PeriodCount c;
        if (frames <= 0) {
            c.finalPosition = position;
            return c;
        }
        const long long first = (long long)period - position; // sample of the first boundary (if >= 0)
        const long long wrapAt = first > 0 ? first : 0;
        const long long last = (long long)position + frames; // the last position without a boundary
        if (wrapAt < frames) {
            c.anyNear = true; // a boundary position (P + 1) is always near
            if (holdWaiting) c.holdStartsAt = (int)wrapAt;
            c.finalPosition = (int)(((long long)frames - 1 - wrapAt) % ((long long)period + 1));
        } else {
            c.finalPosition = (int)last;
            c.anyNear = position + 1 < window20 || last > (long long)period - window20;
        }
        return c;
    }
};

// The read position that trails `write` by the integer part of `cells`
// (never a whole buffer, so read and write stay apart).
inline int trailingPosition(int write, float cells, int bufferLength)
{
    int n = (int)cells; // at most 3.2 s of cells: the delay is 0..3200 ms
    if (n > bufferLength - 1) n = bufferLength - 1;
    int read = write - n;
    return read < 0 ? read + bufferLength : read;
}

constexpr int kChunk = 128; // frames of oscillator values computed ahead

// The oscillator before its weight: the square has the sign of -sin.
float rawOscillator(bool square, float phase) { return square ? (phase <= 0.0f ? 1.0f : -1.0f) : -maths::sin(phase); }

// Whether m * depth cannot change manualRatio + m * depth, so that S is
// manualRatio * doubler whatever the oscillator and envelope do. Bound: the
// oscillator value is at most 0.5 in magnitude; the envelope term
// (u^0.3 - 0.5) * envWeight at most max(0.5, u) (u^0.3 <= max(1, u), and
// pow03 rounds to a float no larger than that bound, which is a float); so
// |m| <= 1 + u. manualRatio is at least 0.5 (parameters are 0..1), where the
// spacing of floats below is 2^-25: a sum term under half of it, 2^-26, leaves
// manualRatio unchanged in round-to-nearest. The test value
// fl(|depth| * fl(1 + u)) < 2^-27 bounds the true |m * depth| by
// 2^-27 * (1 + 2^-21) (three roundings), well under 2^-26. This holds the
// settled smoothed depth at Depth 0 (about 1e-10, the denormal offset).
inline bool modulationInaudible(float smoothedDepth, float level03)
{
    return fabsf(smoothedDepth) * (1.0f + level03) < 0x1p-27f;
}

// Whether two arrays of n samples share some but not all of their cells.
bool overlapShifted(const float* a, const float* b, int n)
{
    const auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    const uintptr_t bytes = (uintptr_t)n * sizeof(float);
    return x != y && x < y + bytes && y < x + bytes;
}

// Whether an output array overlaps an input array at an offset. Hosts pass
// the same arrays (in place) or separate ones; an offset would let outputs
// come back as later inputs, so the loop must not read inputs ahead and a
// scan of the block's input would not see what the loop reads.
bool overlapsShifted(const float* inL, const float* inR, const float* outL, const float* outR, int n)
{
    for (const float* in : {inL, inR})
        for (const float* out : {outL, outR})
            if (out != nullptr && overlapShifted(in, out, n)) return true;
    return false;
}

// Takes a raised hand-over flag down; true if it was raised.
bool consume(std::atomic<bool>& flag)
{
    return flag.load(std::memory_order_relaxed) && flag.exchange(false, std::memory_order_acquire);
}

// ------------------------------------------------------ the loop's stages

// The level window's mean magnitude: the running sum takes the new
// magnitudes m in and the oldest cell's out, and m takes the cell's place.
inline Stereo windowMean(Stereo& levelSum, float* ring, ptrdiff_t& ringAt, ptrdiff_t ringMask, Stereo m, Stereo perCell)
{
    float* cell = &ring[ringAt];
    levelSum = levelSum + m - Stereo::load(cell);
    m.store(cell);
    ringAt = (ringAt + 2) & ringMask;
    return levelSum * perCell;
}

// The soft limiter's gain for a mean magnitude: 1 - mean / 4, and its
// reciprocal only where a lane is above 2 (loud input, rare).
inline Stereo limiterGain(Stereo mean, Stereo one, Stereo two, Stereo quarter)
{
    Stereo g = one - quarter * mean;
    if (__builtin_expect(anyAbove(mean, two), 0)) g = selectAbove(mean, two, one / mean, g);
    return g;
}

// The oscillator: the phase of each of n samples, moved on by the
// increment and wrapped into -pi..pi; returns the phase after them.
inline float oscillatorPhases(float* phases, int n, float phase, float increment)
{
#pragma GCC unroll 4
    for (int j = 0; j < n; ++j) {
        phases[j] = phase;
        phase = phase + increment;
        if (phase >= kPi) phase = phase - kTwoPi;
    }
    return phase;
}

// The envelope's share of the modulation: u^0.3 about its middle, weighted.
inline float envelopeTerm(float level03, float envWeight) { return (maths::pow03(level03) - 0.5f) * envWeight; }

// The clock factor S = (m * depth + manualRatio) * doubler, floored.
inline float clockFactor(float modulation, float depth, float manualRatio, float doublerFactor)
{
    float speed = (modulation * depth + manualRatio) * doublerFactor;
    if (!(speed >= kMinClockSpeed)) speed = kMinClockSpeed;
    return speed;
}

// The hi-cut on the line's output: its new (flushed) state. kTested: the
// flush's test ahead (on the modulated clock, whose per-sample chain runs
// through it).
template <bool kHiCut, bool kTested> inline Stereo hiCut(Stereo out, Stereo state, float hc, float oneMinusHc)
{
    const Stereo next = kHiCut ? oneMinusHc * out + hc * state : out;
    return kTested ? flushTested(next) : flush(next);
}

// The output mix: the wet line and the dry input, or (mono) the mean of
// both channels' mixes.
template <bool kMono> inline void mixOutput(float* outL, float* outR, int i, Stereo out, Stereo x, const StereoGains& g)
{
    const Stereo mixed = out * g.wetGain + x * g.dryGain;
    if constexpr (kMono) {
        outL[i] = 0.5f * mixed.right() + 0.5f * mixed.left();
    } else {
        outL[i] = mixed.left();
        outR[i] = mixed.right();
    }
}

// Power off: the input passes as it is (non-finite samples as 0). Both
// input samples are read before any output is written: hosts process in
// place, and may even pass crossed buffers.
template <bool kMono>
inline void passInput(const float* inL, const float* inR, float* outL, float* outR, int i, bool clean)
{
    const Stereo in = Stereo::pair(inL[i], inR[i]);
    const Stereo pass = clean ? in : finiteOrZero(in);
    if constexpr (kMono) {
        outL[i] = 0.5f * pass.left() + 0.5f * pass.right();
    } else {
        outL[i] = pass.left();
        outR[i] = pass.right();
    }
}

} // namespace

// The working values the loop reads, read once at the start of a block
// (after they were derived), and the three inputs that it takes as they are.
struct DelayEngine::BlockParameters : WorkingValues {
    float mix, feedback, depth;
};

// One block's buffers, parameters and first-sample requests.
struct DelayEngine::Block {
    const float* inL;
    const float* inR;
    float* outL;
    float* outR;
    int frames;
    const BlockParameters& p;
    bool delayChanged, peakReset; // first-sample requests, lowered once served
    PeriodCount clock;            // the tempo clock's period count over the block
    bool cleanInput;              // every input sample finite and within the input limit
    bool shiftedOverlap;          // an output array overlaps an input array at an offset
    bool mono;                    // only output 0 is written (the mix of both channels)
};

DelayEngine::DelayEngine()
{
    // The parameter table's values, and everything derived from them (the
    // band limit, the oscillator, the delay), so that an engine that is
    // never given a program still sounds as its table says.
    rateCoefficients = RateCoefficients::forRate(44100);
    delayLine.assign(2 * (size_t)rateCoefficients.bufferLength, 0.0f);
    for (int i = 0; i < kNumSoundParameters; ++i)
        inputValues[i].store(kParameters[i].initValue, std::memory_order_relaxed);
    for (int i = 0; i < kNumSoundParameters; ++i)
        deriveParameter(i);
    derived.clockMode.store(isSwitchOn(input(kDlyClk)), std::memory_order_relaxed);
    derived.repeatInfinite.store(isSwitchOn(input(kRptInf)), std::memory_order_relaxed);
    derived.delayMs.store(delayMsFor(input(kDlyTime)), std::memory_order_relaxed);
    applyDelayLength(loopState, rateCoefficients, derived.delayMs.load(std::memory_order_relaxed));
    refreshWorking();
    clearEngine();
}

DelayEngine::~DelayEngine() = default;

// ---------------------------------------------------------- host services

// Moves the read position to trail the write position by the integer part
// of the delay in cells (never a whole buffer, so read and write stay apart).
void DelayEngine::applyDelayLength(LoopState& s, const RateCoefficients& rate, float delayMs)
{
    s.delayLength = rate.fs * delayMs / 1000.0f;
    s.readPosition = trailingPosition(s.writePosition, s.delayLength, rate.bufferLength);
}

void DelayEngine::clearEngine()
{
    std::fill(delayLine.begin(), delayLine.end(), 0.0f);
    std::fill(std::begin(levelRing), std::end(levelRing), 0.0f);
    bandState = BandLimitFilter::State();
    LoopState& s = loopState;
    s.levelSum = Stereo();
    for (auto& h : s.inputHistory)
        h = Stereo();
    for (auto& r : s.readHistory)
        r = Stereo();
    s.hiCutState = Stereo();
    s.feedback = Stereo();
    s.oscPhase = 0.0f;
    s.tickPhase = 0.0f;
    s.peakLevel = 0.0f;
    blockState.tickFlag = false;
    blockState.lineSilent = true;
    tickAckRequest.store(false, std::memory_order_relaxed);
    shownPeak.store(0.0f, std::memory_order_relaxed);
    shownPhase.store(0.0f, std::memory_order_relaxed);
    shownTick.store(false, std::memory_order_relaxed);
}

void DelayEngine::suspend()
{
    constexpr auto relaxed = std::memory_order_relaxed;
    deriveWorkingValues(BlockFacts(), false); // the targets below are the latest
    settleSmoothers();
    LoopState& s = loopState;
    applyDelayLength(s, rateCoefficients, derived.delayMs.load(relaxed));
    delayChangeRequest.store(false, std::memory_order_relaxed);
    clearEngine();
    restartWriteGain(s);
}

// Each smoothed value at its target at once.
void DelayEngine::settleSmoothers()
{
    constexpr auto relaxed = std::memory_order_relaxed;
    LoopState& s = loopState;
    s.smoothed =
        Smoothed{derived.inputGain.load(relaxed), derived.outputGain.load(relaxed), inputValues[kMix].load(relaxed),
                 inputValues[kFbck].load(relaxed), inputValues[kDepth].load(relaxed)};
}

// The line was just cleared: there is nothing to fade from, so unless the
// hold takes over, new input is written at full level from the first
// sample. A hold that starts (and a running line that the repeat leaves)
// fades over 50 ms.
void DelayEngine::restartWriteGain(LoopState& s) const
{
    s.holdGain = (s.holdActive || !blockState.lineSilent) ? kHoldStartGain : 1.0f;
}

void DelayEngine::resume(float hostSampleRate)
{
    clockSongPosition = 0.0f;
    deriveWorkingValues(BlockFacts(), false); // the doubler's state for the band limit
    int rate = 44100;
    if (hostSampleRate >= 5000.0f && hostSampleRate < 200001.0f) rate = (int)hostSampleRate;
    if (rate != rateCoefficients.rate) adoptRate(rate);
    clearEngine();
    if (!loopState.holdActive) loopState.holdGain = 1.0f; // nothing to fade from
}

void DelayEngine::adoptRate(int rate)
{
    rateCoefficients = RateCoefficients::forRate(rate);
    delayLine.assign(2 * (size_t)rateCoefficients.bufferLength, 0.0f);
    loopState.writePosition = 0;
    applyDelayLength(loopState, rateCoefficients, derived.delayMs.load(std::memory_order_relaxed));
    delayChangeRequest.store(false, std::memory_order_relaxed);
    recomputeOscillator();
    loopState.ringPosition = 0;
    setBandLimit(BandLimitFilter::cornerFor(derived.doubled.load(std::memory_order_relaxed), rateCoefficients.fs,
                                            kResumeThreshold));
    refreshWorking();
}

DisplayState DelayEngine::getDisplayState()
{
    constexpr auto relaxed = std::memory_order_relaxed;
    DisplayState s;
    s.oscPhase = shownPhase.load(relaxed);
    s.level = shownPeak.load(relaxed) * 0.5f;
    peakResetRequest.store(true, std::memory_order_release);
    float ms = delayMs();
    float current = derived.clockSpeed.load(relaxed) * ms + 0.5f;
    s.currentDelayMs = current < 1e6f ? (int)current : 1000000; // S is bounded; the guard keeps the conversion defined
    s.nominalDelayMs = (int)(ms + 0.5f);
    s.tick = shownTick.load(relaxed);
    tickAckRequest.store(true, std::memory_order_release);
    return s;
}

int DelayEngine::sampleRate() const { return rateCoefficients.rate; }
float DelayEngine::bandLimitCorner() const { return derived.bandCorner.load(std::memory_order_relaxed); }
int DelayEngine::bufferLength() const { return rateCoefficients.bufferLength; }
int DelayEngine::levelWindow() const { return rateCoefficients.levelWindow; }

// ------------------------------------------------------------------ loop

void DelayEngine::beginClockBlock(const BlockFacts& facts, int frames)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const float tempo = inputTempo.load(relaxed); // the host's, taken up by deriveWorkingValues
    float position;
    if (facts.hasSongPosition && TempoClock::hostSongPosition(facts.songPosition, position))
        clockSongPosition = position;
    else
        clockSongPosition = TempoClock::advance(clockSongPosition, frames, tempo, rateCoefficients.fs);
    float ms = derived.delayMs.load(relaxed);
    LoopState& s = loopState;
    const int carried = blockState.periodPosition; // where the count expected this block to start
    blockPeriodLength = TempoClock::periodLength(ms, rateCoefficients.fs);
    blockState.periodPosition =
        TempoClock::periodPosition(clockSongPosition, ms, tempo, rateCoefficients.fs, blockPeriodLength);
    // The count only sees a boundary inside a block. When a boundary falls
    // on the block start (blocks aligned with the period, or a position that
    // rounds to just before it) the new position lies far behind the carried
    // one: that is the boundary, and a waiting hold starts here.
    if (blockState.periodPosition < carried - blockPeriodLength / 2 && !s.holdActive &&
        derived.repeatInfinite.load(relaxed)) {
        s.holdActive = true;
        s.holdGain = kHoldStartGain;
    }
}

DelayEngine::BlockParameters DelayEngine::readBlockParameters()
{
    constexpr auto relaxed = std::memory_order_relaxed;
    return BlockParameters{working, inputValues[kMix].load(relaxed), inputValues[kFbck].load(relaxed),
                           inputValues[kDepth].load(relaxed)};
}

// Whether the delay clock runs at exactly one tick per sample for the whole
// block, so that the unit-clock loop applies: no modulation (Depth 0) and a
// manual ratio times doubler of exactly 1, the previous sample also at S = 1
// with the tick phase at 0, the write gain at its limit of 1, the line (not
// the limited input) heard, and no new delay to apply.
bool DelayEngine::unitClockHolds(const Block& b) const
{
    const LoopState& s = loopState;
    return b.p.depth == 0.0f && b.p.manualRatio * b.p.doublerFactor == 1.0f && s.tickPhase == 0.0f &&
           s.clockStep == 1.0f && s.holdGain == 1.0f && !(s.delayLength < 3.0f && !s.holdActive) && !b.delayChanged;
}

// Samples start..frames-1 of the block. kSettled: the smoothers have settled
// (returns -1 at once if they have not). kUnit: the unit clock (see
// unitClockHolds); the loop stops after a sample that leaves it (a clock
// factor other than 1, a hold that starts) and returns the next sample's
// index, for the general loop to go on from there.
template <bool kPower, bool kMono, bool kHiCut, bool kQuiet, bool kSettled, bool kSteady, bool kUnit>
int DelayEngine::runSamples(Block& b, int start)
{
    static_assert(!kSteady || kSettled, "a steady hold is told apart for settled gains only");
    static_assert(!kUnit || kSteady, "the unit clock holds the write gain at 1");
    // kSteady (except on the unit clock, which stops where a hold starts):
    // the hold neither starts nor ramps, and no delay change is pending.
    static_assert(!kUnit || (kSettled && kQuiet), "the unit clock needs settled gains and Depth 0");
    const BlockParameters p = b.p; // a copy: the output arrays cannot alias it
    // Clean input is tested where it acts: as a template switch it saved at
    // most 4 instructions a frame (1.4 %) for twice the code.
    const bool clean = kSettled && b.cleanInput; // told apart for settled gains only
    const float* const inL = b.inL;
    const float* const inRight = b.inR;
    float* const outL = b.outL;
    float* const outR = b.outR;
    const int frames = b.frames;
    const int holdStartsAt = b.clock.holdStartsAt;
    bool delayChanged = b.delayChanged;
    bool peakReset = b.peakReset;

    const RateCoefficients& rc = rateCoefficients;
    const float a = rc.smoothCoef;
    const float oneMinusA = 1.0f - a;
    const float e = rc.envCoef;
    const float oneMinusE = 1.0f - e;
    const float hc = rc.hiCutCoef;
    const float oneMinusHc = 1.0f - hc;
    const float holdRamp = rc.holdRamp;
    const int window = rc.levelWindow;
    // The level window holds 2, 4, 8 or 16 cells: dividing by a power of two
    // and multiplying by its exact reciprocal round the same quotient.
    const Stereo perCell = opaque(Stereo::both(1.0f / (float)window));
    const Stereo one = Stereo::constant(kLaneOne);
    const Stereo two = Stereo::constant(kLaneTwo);
    const Stereo quarter = Stereo::constant(kLaneQuarter);
    const int bufferLength = rc.bufferLength;
    float* const line = delayLine.data();
    float* const ring = levelRing;

    // The loop's state in a local for the block (the output arrays cannot
    // alias it), stored back whole at the end.
    LoopState s = loopState;
    // The spline through the read history, which the output reads between
    // ticks: a function of the history, so it is made here, not kept.
    CatmullRom output = s.readSpline();
    // Line and ring positions as float offsets (two floats a cell), in
    // pointer-sized integers.
    const ptrdiff_t lineEnd = 2 * (ptrdiff_t)bufferLength;
    ptrdiff_t writeAt = 2 * (ptrdiff_t)s.writePosition;
    ptrdiff_t readAt = 2 * (ptrdiff_t)s.readPosition;
    ptrdiff_t ringAt = 2 * (ptrdiff_t)s.ringPosition;
    const ptrdiff_t ringMask = 2 * (ptrdiff_t)window - 1; // the window is a power of two

    // The stored smoothers and offset are those of the block start until the
    // block's last sample is done.
    Smoothed smooth = s.smoothed;
    const Smoothed smoothStep{oneMinusA * p.inputGain, oneMinusA * p.outputGain, oneMinusA * p.mix,
                              oneMinusA * p.feedback, oneMinusA * p.depth};
    if constexpr (kSettled) {
        const Smoothed target{p.inputGain, p.outputGain, p.mix, p.feedback, p.depth};
        if (!settledGains.settle(smooth, target, a, s.denormalOffset, p.dlyInvSign, p.fbInvSign)) return -1;
    }
    const StereoGains* const settled = settledGains.gains();

    // The oscillator runs ahead of the loop in chunks: its phase depends on
    // nothing else, and its sine (a library call, which would force the
    // loop's registers to memory) is taken there when it will be heard, with
    // its weight applied. A weight of exactly 0 makes the term +-0, and m
    // then equals the other term (or is a zero, whose sign cannot reach S):
    // the term is left out.
    const bool oscillatorHeard = !kQuiet && p.oscWeight != 0.0f;
    const bool envelopeHeard = p.envWeight != 0.0f;
    float phases[kChunk];
    float oscTerms[kChunk];
    // The settled gains of the sample at hand: even and odd samples alternate
    // between the two sets, by an exclusive or of their addresses.
    const StereoGains* settledNow = &settled[start & 1];
    const uintptr_t settledFlip = reinterpret_cast<uintptr_t>(&settled[0]) ^ reinterpret_cast<uintptr_t>(&settled[1]);
    // S of an inaudible modulation, with its floor, and its step.
    float quietSpeed = p.manualRatio * p.doublerFactor;
    if (!(quietSpeed >= kMinClockSpeed)) quietSpeed = kMinClockSpeed;
    const float quietStep = 1.0f / quietSpeed;
    int i = start;
    bool leftUnitClock = false;
    const bool holdFixed = s.holdActive;
    // A peak-reset request is served at the block's first sample.
    if (peakReset && start < frames) {
        peakReset = false;
        s.peakLevel = 0.0f;
    }
    // The band-limit filter, too, depends on the input alone: it runs over
    // the chunk ahead of the loop, leaving the gained input and the filter's
    // output of each frame (and its states free of the loop's registers).
    alignas(16) float gained[2 * kChunk];
    alignas(16) float filtered[2 * kChunk];
    // Out of line, and given the offset rather than the loop's state: inlined,
    // or holding the state's address, it keeps the state out of registers
    // (up to 8 instructions a frame).
    const auto filterChunk = [&](int chunk, int count, float offsetBefore) __attribute__((noinline))
    {
        const auto gainOne = [&](int chunk, int j, Stereo gain, Stereo d) {
            const Stereo in = Stereo::pair(inL[chunk + j], inRight[chunk + j]);
            const Stereo x = gain * (clean ? in : finiteLimited(in, kInputLimit)) + d;
            x.store(&gained[2 * j]);
        };
        int j = 0;
        if constexpr (kSettled) {
            // In pairs, so that each of the two takes its gains from a fixed place.
            const StereoGains& even = settled[chunk & 1];
            const StereoGains& odd = settled[(chunk + 1) & 1];
            for (; j + 1 < count; j += 2) {
                gainOne(chunk, j, even.inputGain, even.offset);
                gainOne(chunk, j + 1, odd.inputGain, odd.offset);
            }
            if (j < count) gainOne(chunk, j, even.inputGain, even.offset);
        } else {
            float inputGain = smooth.inputGain, offset = offsetBefore; // the smoother's, as the loop has them
            for (; j < count; ++j) {
                offset = -offset;
                gainOne(chunk, j, Stereo::both(inputGain), Stereo::both(offset));
                inputGain = a * inputGain + smoothStep.inputGain + offset; // as Smoothed::advance
            }
        }
        BandLimitFilter::run(bandCoefficients, bandState, gained, filtered,
                             count); // out of line: the members as they are
    };
    // One tick of the delay clock: the input spline's value v goes into the
    // line at the write position (a running hold keeps the cell instead,
    // and a hold that starts ramps between the two), the cell at the read
    // position joins the read history, and both positions move on a cell.
    // `held` is the sample's hold state.
    const auto tick = [&](Stereo v, bool held) {
        float* writeCell = &line[writeAt];
        const float* readCell = &line[readAt];
        const Stereo c = Stereo::load(readCell);
        Stereo written;
        if (kSteady || s.holdGain == 1.0f) {
            // (1 - g) is +0 and g * x is x: only the zero's sign remains
            // of the other term. The gain stays at its limit of 1.
            written = held ? Stereo() * v + c : Stereo() * c + v;
        } else {
            const Stereo hg = Stereo::both(s.holdGain);
            const Stereo rest = Stereo::both(1.0f - s.holdGain);
            written = s.holdActive ? rest * v + hg * c : rest * c + hg * v;
            s.holdGain = s.holdGain * holdRamp;
            if (s.holdGain > 1.0f) s.holdGain = 1.0f;
        }
        written.store(writeCell);
        s.pushRead(Stereo::load(readCell)); // after the write: the cells may coincide
        readAt += 2;
        if (readAt >= lineEnd) readAt = 0;
        writeAt += 2;
        if (writeAt >= lineEnd) writeAt = 0;
    };
    // An output array that overlaps an input at an offset could feed back
    // outputs as later inputs: then each frame's input is read just before
    // its output is written.
    const int chunkLimit = b.shiftedOverlap ? 1 : kChunk;
    for (int chunk = start; chunk < frames && !leftUnitClock; chunk += chunkLimit) {
        const int chunkFrames = frames - chunk < chunkLimit ? frames - chunk : chunkLimit;
        const BandLimitFilter::State bandAtChunk = bandState;
        filterChunk(chunk, chunkFrames, s.denormalOffset);
        s.oscPhase = oscillatorPhases(phases, chunkFrames, s.oscPhase, p.oscIncrement);
        if (oscillatorHeard) oscillatorTerms(phases, oscTerms, chunkFrames, p.squareWave, p.oscWeight);
        for (int j = 0; j < chunkFrames; ++j) {
            i = chunk + j;
            // Steady: the hold neither starts nor ramps in this block.
            const bool held = kSteady ? holdFixed : s.holdActive;
            SampleGains changing;
            if constexpr (!kSettled) {
                s.denormalOffset = -s.denormalOffset;
                changing.d = s.denormalOffset;
                changing.inputGain = smooth.inputGain;
            }
            StereoGains now;
            if constexpr (!kSettled) now = StereoGains::of(changing, p.fbInvSign);
            const StereoGains& gains = kSettled ? *settledNow : now;
            const Stereo x = Stereo::load(&gained[2 * j]);
            const Stereo lineIn = Stereo::load(&filtered[2 * j]) + s.feedback;

            // Feedback and limiter: the soft limiter on the mean magnitude
            // of the last `window` samples.
            const Stereo m = abs(lineIn);
            const Stereo g = limiterGain(windowMean(s.levelSum, ring, ringAt, ringMask, m, perCell), one, two, quarter);
            const Stereo limited = lineIn * g;
            // Levels and envelope.
            const float level = m.sum();
            if (level > s.peakLevel) s.peakLevel = level;
            const float envelopeIn = 0.5f * (g * m).sum();
            const float u = e * s.envelope + oneMinusE * envelopeIn;
            // The power's base is never negative (so never NaN). From
            // kFlushIdentity up, u is positive and flushes to itself.
            float level03 = u;
            s.envelope = u;
            if (__builtin_expect(!(u >= kFlushIdentity), 0)) {
                s.envelope = flush(u);
                level03 = u > 0.0f ? u : 0.0f;
            }
            s.pushInput(limited);

            if constexpr (!kSettled) {
                const float before = changing.inputGain;
                smooth.advance(a, smoothStep, changing.d);
                changing = SampleGains::of(changing.d, before, smooth, p.dlyInvSign);
                now = StereoGains::of(changing, p.fbInvSign);
            }

            // Clock factor: S = (m * depth + manualRatio) * doubler with
            // m = oscillator value + envelope term. On the unit clock an
            // inaudible modulation leaves S at manualRatio * doubler = 1.
            float speed = 1.0f, step = 1.0f;
            const bool inaudible = kSettled ? level03 < gains.quietLevel : modulationInaudible(gains.depth, level03);
            if (kQuiet ? __builtin_expect(inaudible, 1) : inaudible) {
                if constexpr (!kUnit) {
                    speed = quietSpeed;
                    step = quietStep;
                }
            } else {
                float oscValue = 0.0f;
                if (kQuiet ? p.oscWeight != 0.0f : oscillatorHeard)
                    oscValue = kQuiet ? rawOscillator(p.squareWave, phases[j]) * p.oscWeight : oscTerms[j];
                const float envelopeValue = envelopeHeard ? envelopeTerm(level03, p.envWeight) : 0.0f;
                speed = clockFactor(oscValue + envelopeValue, gains.depth, p.manualRatio, p.doublerFactor);
                step = 1.0f / speed;
            }

            Stereo out;
            if (kUnit && __builtin_expect(speed == 1.0f, 1)) {
                // One tick per sample: the previous sample's step and this
                // one's are 1 and the tick phase is 0, so ta = (1 - 0) * 1 / 1
                // = 1 and phi = 1 - 1 + 1 = 1: one tick, at Z = ta / 1 = 1,
                // after which phi = 0 < 1 and the phase stays 0. The output is
                // the new read spline at phi = 0.
                s.clockSpeed = speed;
                tick(s.inputSpline().atOne(), held);                                              // the write gain is 1
                out = bothNonZero(s.readHistory[1]) ? s.readHistory[1] : s.readSpline().at(0.0f); // as atZero
            } else {
                if constexpr (kUnit) {
                    // Leaving the unit clock: this sample goes on from the
                    // read spline of the last tick and the last sample's S
                    // (both 1), as the general loop expects them.
                    output = s.readSpline();
                    leftUnitClock = true;
                }
                s.clockSpeed = speed;

                // Delay-clock ticks within this sample.
                float ta = (1.0f - s.tickPhase) * step / s.clockStep;
                float phi = 1.0f - ta + step;
                bool ticked = false;
                while (phi >= 1.0f) {
                    phi = phi - 1.0f;
                    const float z = ta / step;
                    tick(s.inputSpline().at(z), held); // at Z = 1 the same bits as atOne
                    ta = ta + 1.0f;
                    ticked = true;
                }
                s.tickPhase = phi;
                s.clockStep = step;
                if (ticked) output = s.readSpline();

                if (s.delayLength < 3.0f && !held)
                    out = limited;
                else
                    out = phi == 0.0f ? output.atZero() : output.at(phi);

                if (!kSteady && delayChanged) {
                    delayChanged = false;
                    s.delayLength = rc.fs * p.delayMs / 1000.0f;
                    readAt = 2 * (ptrdiff_t)trailingPosition((int)(writeAt / 2), s.delayLength, bufferLength);
                }
            }

            // Hi-cut and feedback (the held line feeds back at unit gain).
            s.hiCutState = hiCut<kHiCut, !kQuiet>(out, s.hiCutState, hc, oneMinusHc);
            s.feedback = held ? s.hiCutState : s.hiCutState * gains.feedback;

            // Output mix.
            if constexpr (kPower)
                mixOutput<kMono>(outL, outR, i, out, x, gains);
            else
                passInput<kMono>(inL, inRight, outL, outR, i, clean);

            // A waiting hold starts at the first period boundary (see below).
            if (!(kSteady && !kUnit) && i == holdStartsAt) {
                s.holdActive = true;
                s.holdGain = kHoldStartGain;
                if constexpr (kUnit) leftUnitClock = true;
            }
            if constexpr (kSettled)
                settledNow =
                    reinterpret_cast<const StereoGains*>(reinterpret_cast<uintptr_t>(settledNow) ^ settledFlip);
            if (kUnit && leftUnitClock) {
                // The oscillator and the filter ran ahead to the chunk's end:
                // take them back to their states after this sample.
                s.oscPhase = j + 1 < chunkFrames ? phases[j + 1] : s.oscPhase;
                bandState = bandAtChunk;
                filterChunk(chunk, j + 1, s.denormalOffset);
                break;
            }
        }
    }
    const int reached = leftUnitClock ? i + 1 : frames;
    if (kSettled && reached == frames && (frames & 1) != 0) {
        smooth = settledGains.afterOdd(); // the state after an odd number of samples
        s.denormalOffset = -s.denormalOffset;
    }
    b.delayChanged = delayChanged;
    b.peakReset = peakReset;
    s.writePosition = (int)(writeAt / 2);
    s.readPosition = (int)(readAt / 2);
    s.ringPosition = (int)(ringAt / 2);
    s.smoothed = smooth;
    loopState = s;
    return reached;
}

// The unit-clock loop where it applies, then (or else) the settled-gains
// loop when the smoothers have settled, else the general one.
template <bool kPower, bool kMono, bool kHiCut, bool kQuiet> void DelayEngine::run(Block& b)
{
    int start = 0;
    if constexpr (kQuiet) {
        if (unitClockHolds(b)) {
            start = runSamples<kPower, kMono, kHiCut, kQuiet, true, true, true>(b, 0);
            if (start == b.frames) return;
        }
    }
    // Steady: the write gain at its limit of 1, no hold starting and no
    // delay change to apply.
    const bool steady = loopState.holdGain == 1.0f && b.clock.holdStartsAt < start && !b.delayChanged;
    int reached = start;
    if (steady)
        reached = runSamples<kPower, kMono, kHiCut, kQuiet, true, true, false>(b, start);
    else
        reached = runSamples<kPower, kMono, kHiCut, kQuiet, true, false, false>(b, start);
    if (reached < 0) // not settled (start is 0 then)
        runSamples<kPower, kMono, kHiCut, kQuiet, false, false, false>(b, 0);
}

void DelayEngine::process(const float* inL, const float* inR, float* outL, float* outR, int frames,
                          const BlockFacts& facts)
{
    const float* inRight = (facts.rightInputConnected && inR != nullptr) ? inR : inL;
    const bool mono = !facts.rightOutputConnected || outR == nullptr;
    if (frames < 0) frames = 0;

    deriveWorkingValues(facts);
    // Until the first sound after a clear, values set before it (a program
    // restored before or after switching on) start at their targets: there
    // is no sound to glide from.
    if (blockState.lineSilent) settleSmoothers();
    // Re-sum the level windows, removing the running sums' rounding drift.
    const int window = rateCoefficients.levelWindow;
    loopState.levelSum = Stereo();
    for (int k = 0; k < window; ++k)
        loopState.levelSum = loopState.levelSum + Stereo::load(&levelRing[2 * k]);
    beginClockBlock(facts, frames);

    // Requests raised before this block are served at its first sample;
    // later ones at the next block. An empty block leaves them pending.
    bool delayChanged = frames > 0 && consume(delayChangeRequest);
    bool peakReset = frames > 0 && consume(peakResetRequest);
    const bool tickAck = frames > 0 && consume(tickAckRequest);
    // Parameters are read once per block: a value that another thread writes
    // while the block runs takes effect at the next block.
    const BlockParameters p = readBlockParameters();

    LoopState& s = loopState;
    const int window20 = rateCoefficients.window20;
    const int periodLength = blockPeriodLength;
    const PeriodCount clock =
        PeriodCount::of(blockState.periodPosition, periodLength, window20, frames, p.repeatInfinite && !s.holdActive);
    const bool shifted = overlapsShifted(inL, inRight, outL, mono ? nullptr : outR, frames);
    Block b{inL,
            inRight,
            outL,
            outR,
            frames,
            p,
            delayChanged,
            peakReset,
            clock,
            !shifted && allWithin(inL, frames, kInputLimit) &&
                (inRight == inL || allWithin(inRight, frames, kInputLimit)),
            shifted,
            mono};
    // The switches that stay for the whole block select a loop without their
    // branches; Depth 0 selects one laid out for the unmodulated clock.
    withConstants([&](auto power, auto mono, auto hiCut, auto quiet) { run<power(), mono(), hiCut(), quiet()>(b); },
                  p.power, b.mono, p.hiCut, p.depth == 0.0f);
    BlockState& bs = blockState;
    bs.periodPosition = clock.finalPosition;
    bs.tickFlag = (tickAck ? false : bs.tickFlag) || clock.anyNear;

    if (bs.periodPosition + 1 < window20 || bs.periodPosition + 1 > periodLength - window20) bs.tickFlag = true;
    if (frames > 0) {
        derived.clockSpeed.store(s.clockSpeed, std::memory_order_relaxed);
        bs.lineSilent = false;
    }
    shownPhase.store(s.oscPhase, std::memory_order_relaxed);
    shownPeak.store(s.peakLevel, std::memory_order_relaxed);
    shownTick.store(bs.tickFlag, std::memory_order_relaxed);
}

} // namespace tyx
