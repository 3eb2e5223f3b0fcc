// The engine's parameter side: the inputs that any thread may set, and the
// derivation of the working values from them, which only the audio thread
// runs (at the start of each block) or the thread that suspends or resumes
// the engine while processing is stopped. See the threading contract in
// DelayEngine.h.
#include "DelayEngine.h"

#include "NoteValues.h"
#include "ParameterMapping.h"
#include "Quantiser.h"
#include "TempoClock.h"

#include <cmath>

namespace tyx {

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

constexpr uint32_t bit(int index) { return 1u << index; }

} // namespace

// ------------------------------------------------------------------ inputs

void DelayEngine::storeInput(int index, float value)
{
    parameters_[index].store(value, relaxed);
    changed_.fetch_or(bit(index), std::memory_order_release);
}

// DlyTime in clock mode: Num/Den of a whole note at the tempo, at most the
// longest delay. Written where the clock's inputs change, so that
// getParameter answers it at once; the audio thread asserts it again at
// every block, which also mends a value that two writers left stale.
void DelayEngine::storeClockDelay()
{
    const float v = TempoClock::noteDelayValue(stepIndex(input(kNum), kNumNumerators),
                                               stepIndex(input(kDen), kNumDenominators), tempo_.load(relaxed));
    storeInput(kDlyTime, v);
}

float DelayEngine::setParameter(int index, float value)
{
    if (index < 0 || index >= kNumSoundParameters)
        return value;
    if (!std::isfinite(value))
        return getParameter(index);
    const float v = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    const bool clockOn = isSwitchOn(input(kDlyClk));
    if (index == kDlyTime && clockOn)
        return v; // the tempo gives the delay in clock mode
    storeInput(index, v);
    if ((index == kDlyClk && isSwitchOn(v)) || ((index == kNum || index == kDen) && clockOn))
        storeClockDelay();
    return v;
}

float DelayEngine::getParameter(int index) const
{
    if (index < 0 || index >= kNumSoundParameters)
        return 0.0f;
    return input(index);
}

void DelayEngine::beginProgramSelection()
{
    storeInput(kDlyClk, 0.0f); // so that the program's DlyTime is accepted
}

void DelayEngine::setTempo(float x)
{
    if (!std::isfinite(x))
        return;
    const float t = tempoForControl(x);
    if (t != tempo_.exchange(t, relaxed))
        storeClockDelay();
}

float DelayEngine::getTempo() const { return tempo_.load(relaxed); }

float DelayEngine::delayMs() const
{
    const bool held = repeatInfinite_.load(relaxed) && isSwitchOn(input(kRptInf));
    return held ? delayMs_.load(relaxed) : delayMsFor(input(kDlyTime));
}

DelayEngine::WorkingValues DelayEngine::workingValues() const
{
    WorkingValues w;
    w.inputGain = inputGain_.load(relaxed);
    w.outputGain = outputGain_.load(relaxed);
    w.doublerFactor = doublerFactor_.load(relaxed);
    w.dlyInvSign = dlyInvSign_.load(relaxed);
    w.fbInvSign = fbInvSign_.load(relaxed);
    w.manualRatio = manualRatio_.load(relaxed);
    w.oscWeight = oscWeight_.load(relaxed);
    w.envWeight = envWeight_.load(relaxed);
    w.rateHz = rateHz_.load(relaxed);
    w.oscIncrement = oscIncrement_.load(relaxed);
    w.bandLimitCorner = bandCorner_.load(relaxed);
    w.delayMs = delayMs_.load(relaxed);
    w.doubled = doubled_.load(relaxed);
    w.dlyInv = dlyInv_.load(relaxed);
    w.hiCut = hiCut_.load(relaxed);
    w.fbInv = fbInv_.load(relaxed);
    w.squareWave = squareWave_.load(relaxed);
    w.power = power_.load(relaxed);
    w.clockMode = clockMode_.load(relaxed);
    w.repeatInfinite = repeatInfinite_.load(relaxed);
    return w;
}

// -------------------------------------------------------------- derivation

void DelayEngine::deriveWorkingValues(const BlockFacts& facts, bool takeUpRepeat)
{
    blockMovedDelayTime_ = false;
    bool tempoMoved = false;
    float hostTempo;
    if (facts.hasTempo && TempoClock::hostTempo(facts.tempo, hostTempo) &&
        tempo_.exchange(hostTempo, relaxed) != hostTempo)
        tempoMoved = true;

    uint32_t changed = changed_.exchange(0, std::memory_order_acquire);
    if (!takeUpRepeat && (changed & bit(kRptInf))) {
        // Suspend and resume know no host tempo: a repeat that holds the
        // clock's delay begins at the first block, with the host's tempo.
        changed &= ~bit(kRptInf);
        changed_.fetch_or(bit(kRptInf), std::memory_order_relaxed);
    }
    if (isSwitchOn(input(kDlyClk))) {
        // The note value of the tempo as it is now. A writer that stores
        // DlyTime meanwhile wins: its mark brings it here again next block.
        const float v = TempoClock::noteDelayValue(stepIndex(input(kNum), kNumNumerators),
                                                   stepIndex(input(kDen), kNumDenominators), tempo_.load(relaxed));
        float seen = input(kDlyTime);
        if (seen != v && parameters_[kDlyTime].compare_exchange_strong(seen, v, relaxed)) {
            changed |= bit(kDlyTime);
            blockMovedDelayTime_ = true;
        }
    }
    if (changed == 0 && !tempoMoved)
        return;
    for (int index = 0; index < kNumSoundParameters; ++index)
        if (changed & bit(index))
            deriveParameter(index);
    deriveDelay(changed, tempoMoved);
    if (changed & bit(kRptInf)) {
        // Every RptInf value restarts the write gain at -60 dB; in clock mode
        // the hold waits for the next period boundary.
        const bool on = isSwitchOn(input(kRptInf));
        repeatInfinite_.store(on, relaxed);
        loop_.holdActive = on && !clockMode_.load(relaxed);
        loop_.holdGain = kHoldStartGain;
    }
}

// The clock mode and the delay, unless the infinite repeat holds them: it
// did at the last block and still does. Changes made while it holds are
// taken up when it is released; changes made in the same interval as the
// repeat's start are taken up before the hold begins.
void DelayEngine::deriveDelay(uint32_t changed, bool tempoMoved)
{
    const bool repeatOn = isSwitchOn(input(kRptInf));
    const bool wasHeld = repeatInfinite_.load(relaxed);
    if (wasHeld && repeatOn)
        return;
    const bool clockOn = isSwitchOn(input(kDlyClk));
    uint32_t delayInputs = bit(kDlyTime) | bit(kDlyClk);
    if (clockOn)
        delayInputs |= bit(kNum) | bit(kDen);
    const bool released = wasHeld && !repeatOn;
    if (!(changed & delayInputs) && !released && !(tempoMoved && clockOn))
        return;
    clockMode_.store(clockOn, relaxed);
    delayMs_.store(delayMsFor(input(kDlyTime)), relaxed);
    delayChanged_.store(true, std::memory_order_release);
}

void DelayEngine::deriveParameter(int index)
{
    const float v = input(index);
    switch (index) {
    case kInput:
        inputGain_.store(gainFor(v), relaxed);
        break;
    case kOutput:
        outputGain_.store(gainFor(v), relaxed);
        break;
    case kDlyx2: {
        const bool on = isSwitchOn(v);
        doubled_.store(on, relaxed);
        doublerFactor_.store(on ? 2.0f : 1.0f, relaxed);
        setBandLimit(BandLimitFilter::cornerFor(on, rate_.fs, kDlyx2Threshold));
        clockSpeed_.store(manualRatio_.load(relaxed) * doublerFactor_.load(relaxed), relaxed);
        break;
    }
    case kDlyInv:
        dlyInv_.store(isSwitchOn(v), relaxed);
        dlyInvSign_.store(isSwitchOn(v) ? -1.0f : 1.0f, relaxed);
        break;
    case kHiCut:
        hiCut_.store(isSwitchOn(v), relaxed);
        break;
    case kFbInv:
        fbInv_.store(isSwitchOn(v), relaxed);
        fbInvSign_.store(isSwitchOn(v) ? -1.0f : 1.0f, relaxed);
        break;
    case kManVCO:
    case kDepth: {
        const float m = input(kManVCO);
        const float d = input(kDepth);
        const float ratio = 1.0f + (1.0f - d) * (m - 0.5f);
        manualRatio_.store(ratio, relaxed);
        clockSpeed_.store(ratio * doublerFactor_.load(relaxed), relaxed);
        break;
    }
    case kWaveform:
        oscWeight_.store(fabsf(v - 0.5f), relaxed);
        envWeight_.store(1.0f - 2.0f * fabsf(v - 0.5f), relaxed);
        squareWave_.store(isSwitchOn(v), relaxed);
        break;
    case kRate:
        rateHz_.store(rateHzFor(v), relaxed);
        recomputeOscillator();
        break;
    case kPower:
        power_.store(isSwitchOn(v), relaxed);
        break;
    default: // Mix, Fbck: read as they are; the delay and the repeat: deriveDelay
        break;
    }
}

void DelayEngine::recomputeOscillator()
{
    float period = rate_.fs / rateHz_.load(relaxed);
    oscPeriod_.store(period, relaxed);
    oscIncrement_.store(kTwoPi / period, relaxed);
}

void DelayEngine::setBandLimit(float cornerHz)
{
    bandCoefficients_ = BandLimitFilter::Coefficients::forCorner(cornerHz, rate_.fs);
    bandCorner_.store(cornerHz, relaxed);
}

} // namespace tyx
