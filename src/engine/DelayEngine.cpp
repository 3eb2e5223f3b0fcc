#include "DelayEngine.h"

#include "NoteValues.h"
#include "Quantiser.h"
#include "TempoClock.h"

#include <algorithm>
#include <cmath>

namespace tyx {

namespace {

constexpr float kInitialDlyTime = 0.62496096f; // 2000 ms
constexpr float kHoldStartGain = 0.001f;       // -60 dB
constexpr float kFeedbackFloor = 1e-5f;        // smoothed feedback below this is exactly 0
constexpr float kWetRounding = 1e-18f;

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

constexpr float kDlyx2Threshold = 28000.0f;  // Hz, when the Dlyx2 switch picks the corner
constexpr float kResumeThreshold = 30000.0f; // Hz, when a rate change picks it

bool isOn(float v) { return stepIndex(v, 2) == 1; }

// Takes a raised hand-over flag down; true if it was raised.
bool consume(std::atomic<bool>& flag)
{
    return flag.load(std::memory_order_relaxed) && flag.exchange(false, std::memory_order_acquire);
}

// Catmull-Rom spline through p1 (t = 0) and p2 (t = 1).
inline Stereo spline(Stereo p0, Stereo p1, Stereo p2, Stereo p3, float t)
{
    Stereo tt = Stereo::both(t);
    Stereo t2 = Stereo::both(t * t);
    Stereo t3 = Stereo::both(t * t * t);
    Stereo c1 = p2 - p0;
    Stereo c2 = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
    Stereo c3 = p3 - 3.0f * p2 + 3.0f * p1 - p0;
    return 0.5f * (2.0f * p1 + c1 * tt + c2 * t2 + c3 * t3);
}

} // namespace

// Everything the loop reads from the user-interface thread, read once at the
// start of a block.
struct DelayEngine::BlockParameters {
    float inputGain, outputGain, mix, feedback, depth;
    float doublerFactor, dlyInvSign, fbInvSign, manualRatio;
    bool squareWave;
    float oscWeight, envWeight, oscIncrement;
    bool hiCut, repeatInfinite, power;
    float delayMs;
};

DelayEngine::DelayEngine()
{
    for (auto& p : parameters_)
        p.store(0.0f, std::memory_order_relaxed);
    for (int i : {kInput, kOutput, kMix, kManVCO, kWaveform, kPower})
        parameters_[i].store(0.5f, std::memory_order_relaxed);
    parameters_[kDlyTime].store(kInitialDlyTime, std::memory_order_relaxed);

    rate_ = RateCoefficients::forRate(44100);
    line_.assign(2 * (size_t)rate_.bufferLength, 0.0f);
    recomputeOscillator();
    applyDelayLength();
    // The band-limit corner proper is set by the first Dlyx2 value (program
    // selection); until then the filter runs at the 14000 Hz corner, so it is
    // defined from the first sample.
    bandLimit_.setCorner(14000.0f, rate_.fs);
    clearEngine();
}

DelayEngine::~DelayEngine() = default;

// ---------------------------------------------------------------- mapping

float DelayEngine::setParameter(int index, float value)
{
    if (index < 0 || index >= kNumSoundParameters)
        return value;
    if (!std::isfinite(value))
        return getParameter(index);
    float v = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    auto store = [&] { parameters_[index].store(v, std::memory_order_relaxed); };
    constexpr auto relaxed = std::memory_order_relaxed;

    switch (index) {
    case kInput:
        store();
        inputGain_.store(4.0f * v * v, relaxed);
        break;
    case kOutput:
        store();
        outputGain_.store(4.0f * v * v, relaxed);
        break;
    case kMix:
    case kFbck:
        store();
        break;
    case kDlyTime:
        if (clockMode_.load(relaxed) || repeatInfinite_.load(relaxed))
            break;
        store();
        setDelayFromMs(v * 3200.0f);
        break;
    case kDlyx2: {
        store();
        bool on = isOn(v);
        doubled_.store(on, relaxed);
        doublerFactor_.store(on ? 2.0f : 1.0f, relaxed);
        setBandLimitForDoubler(on, kDlyx2Threshold);
        clockSpeed_.store(manualRatio_.load(relaxed) * doublerFactor_.load(relaxed), relaxed);
        break;
    }
    case kDlyInv:
        store();
        dlyInv_.store(isOn(v), relaxed);
        dlyInvSign_.store(isOn(v) ? -1.0f : 1.0f, relaxed);
        break;
    case kHiCut:
        store();
        hiCut_.store(isOn(v), relaxed);
        break;
    case kFbInv:
        store();
        fbInv_.store(isOn(v), relaxed);
        fbInvSign_.store(isOn(v) ? -1.0f : 1.0f, relaxed);
        break;
    case kManVCO:
    case kDepth: {
        store();
        float m = parameters_[kManVCO].load(relaxed);
        float d = parameters_[kDepth].load(relaxed);
        float ratio = 1.0f + (1.0f - d) * (m - 0.5f);
        manualRatio_.store(ratio, relaxed);
        clockSpeed_.store(ratio * doublerFactor_.load(relaxed), relaxed);
        break;
    }
    case kWaveform:
        store();
        oscWeight_.store(fabsf(v - 0.5f), relaxed);
        envWeight_.store(1.0f - 2.0f * fabsf(v - 0.5f), relaxed);
        squareWave_.store(isOn(v), relaxed);
        break;
    case kRate:
        store();
        rateHz_.store(0.1f * powf(100.0f, v), relaxed);
        recomputeOscillator();
        break;
    case kRptInf: {
        store();
        bool on = isOn(v);
        repeatInfinite_.store(on, relaxed);
        // The hold restarts at -60 dB; in clock mode it waits for the next
        // period boundary. The audio thread applies it at its next block.
        holdRequest_.store(on && !clockMode_.load(relaxed) ? 1 : 0, std::memory_order_release);
        break;
    }
    case kPower:
        store();
        power_.store(isOn(v), relaxed);
        break;
    case kDlyClk:
        if (repeatInfinite_.load(relaxed))
            break;
        store();
        delayChanged_.store(true, std::memory_order_release);
        clockMode_.store(isOn(v), relaxed);
        if (isOn(v))
            updateClockDelay();
        break;
    case kNum:
        store();
        numeratorIndex_.store(stepIndex(v, kNumNumerators), relaxed);
        if (clockMode_.load(relaxed))
            updateClockDelay();
        break;
    case kDen:
        store();
        denominatorIndex_.store(stepIndex(v, kNumDenominators), relaxed);
        if (clockMode_.load(relaxed))
            updateClockDelay();
        break;
    default:
        break;
    }
    return v;
}

float DelayEngine::getParameter(int index) const
{
    if (index < 0 || index >= kNumSoundParameters)
        return 0.0f;
    return parameters_[index].load(std::memory_order_relaxed);
}

void DelayEngine::setDelayFromMs(float ms)
{
    delayMs_.store(ms, std::memory_order_relaxed);
    delayChanged_.store(true, std::memory_order_release);
}

// Called on the user-interface thread, and on the audio thread when the
// host's tempo changes in clock mode.
void DelayEngine::updateClockDelay()
{
    constexpr auto relaxed = std::memory_order_relaxed;
    float v = TempoClock::noteDelayValue(numeratorIndex_.load(relaxed), denominatorIndex_.load(relaxed),
                                         tempo_.load(relaxed));
    if (repeatInfinite_.load(relaxed))
        return;
    parameters_[kDlyTime].store(v, relaxed);
    setDelayFromMs(v * 3200.0f);
}

void DelayEngine::recomputeOscillator()
{
    float period = rate_.fs / rateHz_.load(std::memory_order_relaxed);
    oscPeriod_.store(period, std::memory_order_relaxed);
    oscIncrement_.store(kTwoPi / period, std::memory_order_relaxed);
}

void DelayEngine::setBandLimitForDoubler(bool doubled, float thresholdHz)
{
    bandLimit_.setCorner(BandLimitFilter::cornerFor(doubled, rate_.fs, thresholdHz), rate_.fs);
}

void DelayEngine::beginProgramSelection()
{
    parameters_[kDlyClk].store(0.0f, std::memory_order_relaxed);
    clockMode_.store(false, std::memory_order_relaxed);
    delayChanged_.store(false, std::memory_order_release);
}

void DelayEngine::setTempo(float x)
{
    if (!std::isfinite(x))
        return;
    float t = 400.0f * (x > 1.0f ? 1.0f : x);
    if (t < kMinTempo)
        t = kMinTempo;
    if (t != tempo_.load(std::memory_order_relaxed)) {
        tempo_.store(t, std::memory_order_relaxed);
        updateClockDelay();
    }
}

float DelayEngine::getTempo() const { return tempo_.load(std::memory_order_relaxed); }

// ---------------------------------------------------------- host services

// Moves the read position to trail the write position by the integer part
// of the delay in cells (never a whole buffer, so read and write stay apart).
void DelayEngine::applyDelayLength()
{
    delayLength_ = rate_.fs * delayMs_.load(std::memory_order_relaxed) / 1000.0f;
    int cells = (int)delayLength_;
    if (cells > rate_.bufferLength - 1)
        cells = rate_.bufferLength - 1;
    readPosition_ = writePosition_ - cells;
    if (readPosition_ < 0)
        readPosition_ += rate_.bufferLength;
}

void DelayEngine::clearEngine()
{
    std::fill(line_.begin(), line_.end(), 0.0f);
    std::fill(std::begin(levelRing_), std::end(levelRing_), 0.0f);
    levelSum_ = Stereo();
    for (auto& h : inputHistory_)
        h = Stereo();
    for (auto& r : readHistory_)
        r = Stereo();
    bandFirst_ = BandLimitFilter::Section();
    bandSecond_ = BandLimitFilter::Section();
    hiCutState_ = Stereo();
    feedback_ = Stereo();
    oscPhase_ = 0.0f;
    oscValue_ = 0.0f;
    envelopeTerm_ = 0.0f;
    tickPhase_ = 0.0f;
    peakLevel_ = 0.0f;
    tickFlag_ = false;
    tickAckRequest_.store(false, std::memory_order_relaxed);
    shownPeak_.store(0.0f, std::memory_order_relaxed);
    shownPhase_.store(0.0f, std::memory_order_relaxed);
    shownTick_.store(false, std::memory_order_relaxed);
}

void DelayEngine::suspend()
{
    constexpr auto relaxed = std::memory_order_relaxed;
    smoothedInputGain_ = inputGain_.load(relaxed);
    smoothedOutputGain_ = outputGain_.load(relaxed);
    smoothedMix_ = parameters_[kMix].load(relaxed);
    smoothedFeedback_ = parameters_[kFbck].load(relaxed);
    smoothedDepth_ = parameters_[kDepth].load(relaxed);
    serveHoldRequest(); // a pending RptInf change, so the restart below wins
    holdGain_ = kHoldStartGain;
    applyDelayLength();
    delayChanged_.store(false, std::memory_order_relaxed);
    clearEngine();
}

void DelayEngine::resume(float hostSampleRate)
{
    songPosition_ = 0.0f;
    int rate = 44100;
    if (hostSampleRate >= 5000.0f && hostSampleRate < 200001.0f)
        rate = (int)hostSampleRate;
    if (rate != rate_.rate)
        adoptRate(rate);
    clearEngine();
}

void DelayEngine::adoptRate(int rate)
{
    rate_ = RateCoefficients::forRate(rate);
    line_.assign(2 * (size_t)rate_.bufferLength, 0.0f);
    writePosition_ = 0;
    applyDelayLength();
    delayChanged_.store(false, std::memory_order_relaxed);
    recomputeOscillator();
    ringPosition_ = 0;
    setBandLimitForDoubler(doubled_.load(std::memory_order_relaxed), kResumeThreshold);
}

DisplayState DelayEngine::getDisplayState()
{
    constexpr auto relaxed = std::memory_order_relaxed;
    DisplayState s;
    s.oscPhase = shownPhase_.load(relaxed);
    s.level = shownPeak_.load(relaxed) * 0.5f;
    peakResetRequest_.store(true, std::memory_order_release);
    float ms = delayMs_.load(relaxed);
    float current = clockSpeed_.load(relaxed) * ms + 0.5f;
    s.currentDelayMs = current < 1e6f ? (int)current : 1000000; // S is bounded; the guard keeps the conversion defined
    s.nominalDelayMs = (int)(ms + 0.5f);
    s.tick = shownTick_.load(relaxed);
    tickAckRequest_.store(true, std::memory_order_release);
    return s;
}

int DelayEngine::sampleRate() const { return rate_.rate; }
float DelayEngine::delayMs() const { return delayMs_.load(std::memory_order_relaxed); }
float DelayEngine::bandLimitCorner() const { return bandLimit_.corner(); }
int DelayEngine::bufferLength() const { return rate_.bufferLength; }
int DelayEngine::levelWindow() const { return rate_.levelWindow; }

// ------------------------------------------------------------------ loop

void DelayEngine::serveHoldRequest()
{
    if (holdRequest_.load(std::memory_order_relaxed) < 0)
        return;
    int request = holdRequest_.exchange(-1, std::memory_order_acquire);
    if (request < 0)
        return;
    holdActive_ = request == 1;
    holdGain_ = kHoldStartGain;
}

void DelayEngine::beginClockBlock(const BlockFacts& facts, int frames)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    float tempo = tempo_.load(relaxed);
    float hostTempo;
    if (facts.hasTempo && TempoClock::hostTempo(facts.tempo, hostTempo)) {
        tempo_.store(hostTempo, relaxed);
        if (hostTempo != tempo && clockMode_.load(relaxed))
            updateClockDelay();
        tempo = hostTempo;
    }
    float position;
    if (facts.hasSongPosition && TempoClock::hostSongPosition(facts.songPosition, position))
        songPosition_ = position;
    else
        songPosition_ = TempoClock::advance(songPosition_, frames, tempo, rate_.fs);
    float ms = delayMs_.load(relaxed);
    const int carried = periodPosition_; // where the count expected this block to start
    periodLength_ = TempoClock::periodLength(ms, rate_.fs);
    periodPosition_ = TempoClock::periodPosition(songPosition_, ms, tempo, rate_.fs, periodLength_);
    // The count only sees a boundary inside a block. When a boundary falls
    // on the block start (blocks aligned with the period, or a position that
    // rounds to just before it) the new position lies far behind the carried
    // one: that is the boundary, and a waiting hold starts here.
    if (periodPosition_ < carried - periodLength_ / 2 && !holdActive_
        && repeatInfinite_.load(relaxed)) {
        holdActive_ = true;
        holdGain_ = kHoldStartGain;
    }
}

DelayEngine::BlockParameters DelayEngine::readBlockParameters()
{
    constexpr auto relaxed = std::memory_order_relaxed;
    BlockParameters p;
    p.inputGain = inputGain_.load(relaxed);
    p.outputGain = outputGain_.load(relaxed);
    p.mix = parameters_[kMix].load(relaxed);
    p.feedback = parameters_[kFbck].load(relaxed);
    p.depth = parameters_[kDepth].load(relaxed);
    p.doublerFactor = doublerFactor_.load(relaxed);
    p.dlyInvSign = dlyInvSign_.load(relaxed);
    p.fbInvSign = fbInvSign_.load(relaxed);
    p.manualRatio = manualRatio_.load(relaxed);
    p.squareWave = squareWave_.load(relaxed);
    p.oscWeight = oscWeight_.load(relaxed);
    p.envWeight = envWeight_.load(relaxed);
    p.oscIncrement = oscIncrement_.load(relaxed);
    p.hiCut = hiCut_.load(relaxed);
    p.repeatInfinite = repeatInfinite_.load(relaxed);
    p.power = power_.load(relaxed);
    p.delayMs = delayMs_.load(relaxed);
    return p;
}

void DelayEngine::process(const float* inL, const float* inR, float* outL, float* outR, int frames,
                          const BlockFacts& facts)
{
    const float* inRight = (facts.rightInputConnected && inR != nullptr) ? inR : inL;
    const bool mono = !facts.rightOutputConnected || outR == nullptr;
    if (frames < 0)
        frames = 0;

    serveHoldRequest();
    // Re-sum the level windows, removing the running sums' rounding drift.
    const int window = rate_.levelWindow;
    levelSum_ = Stereo();
    for (int k = 0; k < window; ++k)
        levelSum_ = levelSum_ + Stereo::load(&levelRing_[2 * k]);
    beginClockBlock(facts, frames);

    // Requests raised before this block are served at its first sample;
    // later ones at the next block. An empty block leaves them pending.
    bool delayChanged = frames > 0 && consume(delayChanged_);
    bool peakReset = frames > 0 && consume(peakResetRequest_);
    bool tickAck = frames > 0 && consume(tickAckRequest_);
    const BlockParameters p = readBlockParameters();
    bandLimit_.adopt(bandCoefficients_, bandGeneration_);

    const RateCoefficients& rc = rate_;
    const float a = rc.smoothCoef;
    const float oneMinusA = 1.0f - a;
    const float e = rc.envCoef;
    const float oneMinusE = 1.0f - e;
    const float hc = rc.hiCutCoef;
    const float oneMinusHc = 1.0f - hc;
    const Stereo windowCount = Stereo::both((float)window);
    const int bufferLength = rc.bufferLength;
    float* line = line_.data();
    float phase = oscPhase_;
    float clockSpeed = clockSpeed_.load(std::memory_order_relaxed);

    for (int i = 0; i < frames; ++i) {
        // Both input samples are read before any output is written: hosts
        // process in place, and may even pass crossed buffers.
        const Stereo in = Stereo::pair(inL[i], inRight[i]);

        denormalOffset_ = -denormalOffset_;
        const float d = denormalOffset_;
        const Stereo x = Stereo::both(smoothedInputGain_) * finiteLimited(in, kInputLimit) + Stereo::both(d);
        const Stereo band = BandLimitFilter::process(bandCoefficients_, bandFirst_, bandSecond_, x);
        const Stereo lineIn = band + feedback_;

        // Soft limiter on the mean magnitude of the last `window` samples.
        const Stereo m = abs(lineIn);
        float* cell = &levelRing_[2 * ringPosition_];
        levelSum_ = levelSum_ + m - Stereo::load(cell);
        m.store(cell);
        if (++ringPosition_ >= window)
            ringPosition_ = 0;
        const Stereo avg = levelSum_ / windowCount;
        const Stereo g = selectAbove(avg, Stereo::both(2.0f), Stereo::both(1.0f) / avg,
                                     Stereo::both(1.0f) - 0.25f * avg);
        const Stereo limited = lineIn * g;

        if (peakReset) {
            peakReset = false;
            peakLevel_ = 0.0f;
        }
        const float level = m.sum();
        if (level > peakLevel_)
            peakLevel_ = level;
        const float envelopeIn = 0.5f * (g * m).sum();
        const float u = e * envelope_ + oneMinusE * envelopeIn;
        envelope_ = flush(u);
        envelopeTerm_ = (powf(u > 0.0f ? u : 0.0f, 0.3f) - 0.5f) * p.envWeight;

        inputHistory_[0] = inputHistory_[1];
        inputHistory_[1] = inputHistory_[2];
        inputHistory_[2] = inputHistory_[3];
        inputHistory_[3] = limited;

        smoothedInputGain_ = a * smoothedInputGain_ + oneMinusA * p.inputGain + d;
        smoothedOutputGain_ = a * smoothedOutputGain_ + oneMinusA * p.outputGain + d;
        smoothedMix_ = a * smoothedMix_ + oneMinusA * p.mix + d;
        smoothedFeedback_ = a * smoothedFeedback_ + oneMinusA * p.feedback;
        if (fabsf(smoothedFeedback_) < kFeedbackFloor)
            smoothedFeedback_ = 0.0f;
        smoothedDepth_ = a * smoothedDepth_ + oneMinusA * p.depth + d;
        float w = smoothedMix_ * smoothedOutputGain_;
        w = (w + kWetRounding) - kWetRounding;
        const float dryGain = smoothedOutputGain_ - w;
        const float wetGain = w * p.dlyInvSign;

        // Oscillator and clock factor.
        const float raw = p.squareWave ? (phase <= 0.0f ? 1.0f : -1.0f) : -sinf(phase);
        phase = phase + p.oscIncrement;
        if (phase >= kPi)
            phase = phase - kTwoPi;
        oscValue_ = raw * p.oscWeight;
        const float modulation = oscValue_ + envelopeTerm_;
        clockSpeed = (modulation * smoothedDepth_ + p.manualRatio) * p.doublerFactor;
        if (!(clockSpeed >= kMinClockSpeed))
            clockSpeed = kMinClockSpeed;
        const float step = 1.0f / clockSpeed;

        // Delay-clock ticks within this sample.
        float ta = (1.0f - tickPhase_) * step / clockStep_;
        float phi = 1.0f - ta + step;
        while (phi >= 1.0f) {
            phi = phi - 1.0f;
            const float z = ta / step;
            const Stereo v = spline(inputHistory_[0], inputHistory_[1], inputHistory_[2], inputHistory_[3], z);
            float* writeCell = &line[2 * writePosition_];
            const float* readCell = &line[2 * readPosition_];
            const Stereo c = Stereo::load(readCell);
            const Stereo hg = Stereo::both(holdGain_);
            const Stereo rest = Stereo::both(1.0f - holdGain_);
            const Stereo written = holdActive_ ? rest * v + hg * c : rest * c + hg * v;
            written.store(writeCell);
            holdGain_ = holdGain_ * rc.holdRamp;
            if (holdGain_ > 1.0f)
                holdGain_ = 1.0f;
            readHistory_[0] = readHistory_[1];
            readHistory_[1] = readHistory_[2];
            readHistory_[2] = readHistory_[3];
            readHistory_[3] = Stereo::load(readCell);
            if (++readPosition_ >= bufferLength)
                readPosition_ = 0;
            if (++writePosition_ >= bufferLength)
                writePosition_ = 0;
            ta = ta + 1.0f;
        }
        tickPhase_ = phi;
        clockStep_ = step;

        Stereo out = spline(readHistory_[0], readHistory_[1], readHistory_[2], readHistory_[3], phi);
        if (delayLength_ < 3.0f && !holdActive_)
            out = limited;

        if (delayChanged) {
            delayChanged = false;
            applyDelayLength();
        }

        const Stereo y = p.hiCut ? oneMinusHc * out + hc * hiCutState_ : out;
        hiCutState_ = flush(y);
        feedback_ = holdActive_ ? hiCutState_ : hiCutState_ * Stereo::both(smoothedFeedback_) * Stereo::both(p.fbInvSign);

        if (p.power) {
            const Stereo mixed = out * Stereo::both(wetGain) + x * Stereo::both(dryGain);
            if (mono) {
                outL[i] = 0.5f * mixed.right() + 0.5f * mixed.left();
            } else {
                outL[i] = mixed.left();
                outR[i] = mixed.right();
            }
        } else {
            const Stereo pass = finiteOrZero(in);
            if (mono) {
                outL[i] = 0.5f * pass.left() + 0.5f * pass.right();
            } else {
                outL[i] = pass.left();
                outR[i] = pass.right();
            }
        }

        // Period position, tick flag, and the hold's start on a boundary.
        ++periodPosition_;
        const bool near = periodPosition_ < rc.window20 || periodPosition_ > periodLength_ - rc.window20;
        if (periodPosition_ > periodLength_) {
            periodPosition_ = 0;
            if (!holdActive_ && p.repeatInfinite) {
                holdActive_ = true;
                holdGain_ = kHoldStartGain;
            }
        }
        if (tickAck) {
            tickAck = false;
            tickFlag_ = false;
        }
        if (near)
            tickFlag_ = true;
    }

    if (periodPosition_ + 1 < rc.window20 || periodPosition_ + 1 > periodLength_ - rc.window20)
        tickFlag_ = true;
    oscPhase_ = phase;
    if (frames > 0)
        clockSpeed_.store(clockSpeed, std::memory_order_relaxed);
    shownPhase_.store(phase, std::memory_order_relaxed);
    shownPeak_.store(peakLevel_, std::memory_order_relaxed);
    shownTick_.store(tickFlag_, std::memory_order_relaxed);
}

} // namespace tyx
