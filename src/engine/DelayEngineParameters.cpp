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
    inputValues[index].store(value, relaxed);
    changedInputs.fetch_or(bit(index), std::memory_order_release);
}

// DlyTime in clock mode: Num/Den of a whole note at the tempo, at most the
// longest delay. Written where the clock's inputs change, so that
// getParameter answers it at once; the audio thread asserts it again at
// every block, which also mends a value that two writers left stale.
void DelayEngine::storeClockDelay()
{
    const float v = TempoClock::noteDelayValue(stepIndex(input(kNum), kNumNumerators),
                                               stepIndex(input(kDen), kNumDenominators), inputTempo.load(relaxed));
    storeInput(kDlyTime, v);
}

float DelayEngine::setParameter(int index, float value)
{
    if (index < 0 || index >= kNumSoundParameters) return value;
    if (!std::isfinite(value)) return getParameter(index);
    const float v = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    const bool clockOn = isSwitchOn(input(kDlyClk));
    if (index == kDlyTime && clockOn) {
        // The tempo gives the delay in clock mode; kept in case the same
        // interval between two blocks turns the clock off.
        delayWhileClocked.store(v, relaxed);
        delayWrittenWhileClocked.store(true, std::memory_order_release);
        return v;
    }
    storeInput(index, v);
    if (index == kDlyTime) delayWrittenWhileClocked.store(false, relaxed); // the later value wins
    if ((index == kDlyClk && isSwitchOn(v)) || ((index == kNum || index == kDen) && clockOn)) storeClockDelay();
    if (index == kDlyClk && !isSwitchOn(v) && delayWrittenWhileClocked.load(std::memory_order_acquire))
        storeInput(kDlyTime, delayWhileClocked.load(relaxed)); // a restore that set the delay before the mode
    return v;
}

float DelayEngine::getParameter(int index) const
{
    if (index < 0 || index >= kNumSoundParameters) return 0.0f;
    return input(index);
}

void DelayEngine::beginProgramSelection()
{
    storeInput(kDlyClk, 0.0f); // so that the program's DlyTime is accepted
}

void DelayEngine::setTempo(float x)
{
    if (!std::isfinite(x)) return;
    const float t = tempoForControl(x);
    if (t != inputTempo.exchange(t, relaxed)) storeClockDelay();
}

float DelayEngine::getTempo() const { return inputTempo.load(relaxed); }

float DelayEngine::delayMs() const
{
    // A RptInf value written since the last block takes the hold up anew.
    const bool rewritten = (changedInputs.load(relaxed) & bit(kRptInf)) != 0;
    const bool held = derived.repeatInfinite.load(relaxed) && isSwitchOn(input(kRptInf)) && !rewritten;
    return held ? derived.delayMs.load(relaxed) : delayMsFor(input(kDlyTime));
}

DelayEngine::WorkingValues DelayEngine::workingValues() const
{
    WorkingValues w;
    w.inputGain = derived.inputGain.load(relaxed);
    w.outputGain = derived.outputGain.load(relaxed);
    w.doublerFactor = derived.doublerFactor.load(relaxed);
    w.dlyInvSign = derived.dlyInvSign.load(relaxed);
    w.fbInvSign = derived.fbInvSign.load(relaxed);
    w.manualRatio = derived.manualRatio.load(relaxed);
    w.oscWeight = derived.oscWeight.load(relaxed);
    w.envWeight = derived.envWeight.load(relaxed);
    w.rateHz = derived.rateHz.load(relaxed);
    w.oscIncrement = derived.oscIncrement.load(relaxed);
    w.bandLimitCorner = derived.bandCorner.load(relaxed);
    w.delayMs = derived.delayMs.load(relaxed);
    w.doubled = derived.doubled.load(relaxed);
    w.dlyInv = derived.dlyInv.load(relaxed);
    w.hiCut = derived.hiCut.load(relaxed);
    w.fbInv = derived.fbInv.load(relaxed);
    w.squareWave = derived.squareWave.load(relaxed);
    w.power = derived.power.load(relaxed);
    w.clockMode = derived.clockMode.load(relaxed);
    w.repeatInfinite = derived.repeatInfinite.load(relaxed);
    return w;
}

// -------------------------------------------------------------- derivation

void DelayEngine::deriveWorkingValues(const BlockFacts& facts, bool takeUpRepeat)
{
    movedDelayTime = false;
    // A DlyTime written in clock mode counts until the next block (a suspend
    // or resume between two blocks is no block).
    if (takeUpRepeat) delayWrittenWhileClocked.store(false, relaxed);
    bool tempoMoved = false;
    float hostTempo;
    if (facts.hasTempo && TempoClock::hostTempo(facts.tempo, hostTempo) &&
        inputTempo.exchange(hostTempo, relaxed) != hostTempo)
        tempoMoved = true;

    uint32_t changed = changedInputs.exchange(0, std::memory_order_acquire);
    if (!takeUpRepeat && (changed & bit(kRptInf))) {
        // Suspend and resume know no host tempo: a repeat that holds the
        // clock's delay begins at the first block, with the host's tempo.
        changed &= ~bit(kRptInf);
        changedInputs.fetch_or(bit(kRptInf), std::memory_order_relaxed);
    }
    if (isSwitchOn(input(kDlyClk))) {
        // The note value of the tempo as it is now. A writer that stores
        // DlyTime meanwhile wins: its mark brings it here again next block.
        const float v = TempoClock::noteDelayValue(stepIndex(input(kNum), kNumNumerators),
                                                   stepIndex(input(kDen), kNumDenominators), inputTempo.load(relaxed));
        float seen = input(kDlyTime);
        if (seen != v && inputValues[kDlyTime].compare_exchange_strong(seen, v, relaxed)) {
            changed |= bit(kDlyTime);
            movedDelayTime = true;
        }
    }
    if (changed == 0 && !tempoMoved) return;
    for (int index = 0; index < kNumSoundParameters; ++index)
        if (changed & bit(index)) deriveParameter(index);
    deriveDelay(changed, tempoMoved);
    if (changed & bit(kRptInf)) {
        // RptInf on, or going off, restarts the write gain at -60 dB (at full
        // level on a line cleared since it last ran); off again while it was
        // off (a host restoring a playing instance) leaves the writes as they
        // are. In clock mode the hold waits for the next period boundary.
        const bool on = isSwitchOn(input(kRptInf));
        const bool wasOn = derived.repeatInfinite.exchange(on, relaxed);
        loopState.holdActive = on && !derived.clockMode.load(relaxed);
        if (on || wasOn) restartWriteGain(loopState);
    }
    refreshWorking();
}

// The clock mode and the delay, unless the infinite repeat holds them: it
// did at the last block and still does. Changes made while it holds are
// taken up when it is released; changes made in the same interval as a
// RptInf value (the repeat's start, or a host restoring a playing
// instance) are taken up before the hold begins again.
void DelayEngine::deriveDelay(uint32_t changed, bool tempoMoved)
{
    const bool repeatOn = isSwitchOn(input(kRptInf));
    const bool wasHeld = derived.repeatInfinite.load(relaxed);
    if (wasHeld && repeatOn && !(changed & bit(kRptInf))) return;
    const bool clockOn = isSwitchOn(input(kDlyClk));
    uint32_t delayInputs = bit(kDlyTime) | bit(kDlyClk);
    if (clockOn) delayInputs |= bit(kNum) | bit(kDen);
    const bool releasedOrRetaken = wasHeld; // held until now, and no longer, or taken up again
    if (!(changed & delayInputs) && !releasedOrRetaken && !(tempoMoved && clockOn)) return;
    derived.clockMode.store(clockOn, relaxed);
    derived.delayMs.store(delayMsFor(input(kDlyTime)), relaxed);
    delayChangeRequest.store(true, std::memory_order_release);
}

void DelayEngine::deriveParameter(int index)
{
    const float v = input(index);
    switch (index) {
    case kInput: derived.inputGain.store(gainFor(v), relaxed); break;
    case kOutput: derived.outputGain.store(gainFor(v), relaxed); break;
    case kDlyx2: {
        const bool on = isSwitchOn(v);
        derived.doubled.store(on, relaxed);
        derived.doublerFactor.store(on ? 2.0f : 1.0f, relaxed);
        setBandLimit(BandLimitFilter::cornerFor(on, rateCoefficients.fs, kDlyx2Threshold));
        derived.clockSpeed.store(derived.manualRatio.load(relaxed) * derived.doublerFactor.load(relaxed), relaxed);
        break;
    }
    case kDlyInv:
        derived.dlyInv.store(isSwitchOn(v), relaxed);
        derived.dlyInvSign.store(isSwitchOn(v) ? -1.0f : 1.0f, relaxed);
        break;
    case kHiCut: derived.hiCut.store(isSwitchOn(v), relaxed); break;
    case kFbInv:
        derived.fbInv.store(isSwitchOn(v), relaxed);
        derived.fbInvSign.store(isSwitchOn(v) ? -1.0f : 1.0f, relaxed);
        break;
    case kManVCO:
    case kDepth: {
        const float m = input(kManVCO);
        const float d = input(kDepth);
        const float ratio = 1.0f + (1.0f - d) * (m - 0.5f);
        derived.manualRatio.store(ratio, relaxed);
        derived.clockSpeed.store(ratio * derived.doublerFactor.load(relaxed), relaxed);
        break;
    }
    case kWaveform:
        derived.oscWeight.store(fabsf(v - 0.5f), relaxed);
        derived.envWeight.store(1.0f - 2.0f * fabsf(v - 0.5f), relaxed);
        derived.squareWave.store(isSwitchOn(v), relaxed);
        break;
    case kRate:
        derived.rateHz.store(rateHzFor(v), relaxed);
        recomputeOscillator();
        break;
    case kPower: derived.power.store(isSwitchOn(v), relaxed); break;
    default: // Mix, Fbck: read as they are; the delay and the repeat: deriveDelay
        break;
    }
}

void DelayEngine::recomputeOscillator()
{
    float period = rateCoefficients.fs / derived.rateHz.load(relaxed);
    derived.oscPeriod.store(period, relaxed);
    derived.oscIncrement.store(kTwoPi / period, relaxed);
}

void DelayEngine::setBandLimit(float cornerHz)
{
    bandCoefficients = BandLimitFilter::Coefficients::forCorner(cornerHz, rateCoefficients.fs);
    derived.bandCorner.store(cornerHz, relaxed);
}

} // namespace tyx
