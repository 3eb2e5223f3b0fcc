/*
 * Renders a stereo delay whose line runs on its own variable clock: each output sample moves that
 * clock on by 1 / clockSpeed ticks, and each tick writes one entry and reads one. Parameter
 * setters store values, but delay, clock mode and repeat changes are only flagged; process takes
 * them up at the block's start, then calls processSample for each frame. suspend and resume also
 * take up the delay, then clear the audio state. Display reads leave requests that the next
 * processed sample answers, so this state is shared without locking and assumes one thread.
 */
#include "ReferenceEngine.h"

#include "Maths.h"
#include "NoteValues.h"
#include "Quantiser.h"

#include <cmath>

namespace tyx::test {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float TWO_PI = 6.28318530717959f;
constexpr float SQRT2 = 1.41421356237310f;

// The float rounding in the middle goes through memory: an optimiser must
// not fuse the conversions (g++ 12's vectoriser was seen to).
float flushValue(float x)
{
    // An x far below 1e-18 is lost in the float rounding, so the result is at most the tiny
    // rounding residue of 1e-18, not a denormal. Audio-level values come back unchanged.
    volatile float t = (float)((double)x + 1e-18);
    return (float)((double)t - 1e-18);
}

int sw(float v) { return stepIndex(v, 2); }

// Non-finite samples enter as 0; finite ones are limited to +-1e15.
float inputSample(float x)
{
    // An infinity or NaN would never leave the recursive filters or the running level sums, where
    // infinity minus infinity gives NaN.
    if (!std::isfinite(x)) return 0.0f;
    if (x > 1e15f) return 1e15f;
    if (x < -1e15f) return -1e15f;
    return x;
}

// For the path with the power off: finite samples of any size pass unlimited.
float passSample(float x) { return std::isfinite(x) ? x : 0.0f; }

// Runs from p[1] at t = 0 to p[2] at t = 1; the outer points only shape the slopes. Points 0, 0,
// 1, 1 at t = 0.5 give 0.5 * (0.5 + 0.75 - 0.25) = 0.5. Regrouping the terms can change the last
// bits.
float catmullRom(const float* p, float t)
{
    return 0.5f * (2.0f * p[1] + (p[2] - p[0]) * (t) + (2.0f * p[0] - 5.0f * p[1] + 4.0f * p[2] - p[3]) * (t * t) +
                   (p[3] - 3.0f * p[2] + 3.0f * p[1] - p[0]) * (t * t * t));
}

} // namespace

ReferenceEngine::ReferenceEngine()
{
    param[0] = param[1] = param[2] = param[9] = param[11] = param[14] = 0.5f;
    param[3] = 0.62496096f;
    // Must come first: fs and bufferLength are used by everything below.
    computeRateValues();
    oscPeriod = fs / rateHz;
    oscIncrement = TWO_PI / oscPeriod;
    bufL.assign(bufferLength, 0.0f);
    bufR.assign(bufferLength, 0.0f);
    delayLength = fs * delayMs / 1000.0f;
    int n = (int)delayLength;
    if (n > bufferLength - 1) n = bufferLength - 1;
    // The delay is the distance from readPos to writePos, in line entries. Both positions advance
    // together, so it holds until one of them is set anew.
    readPos = writePos - n;
    if (readPos < 0) readPos += bufferLength;
    setBandLimit(14000.0f);
    clearEngine();
}

void ReferenceEngine::computeRateValues()
{
    fs = (float)rate;
    smoothCoef = maths::exp(-TWO_PI * 30.0f / fs);
    // One entry more than 3200 ms needs: 141121 at 44100 Hz. With equal lengths the longest delay
    // would put readPos on writePos, which means no delay.
    bufferLength = 1 - (int)(fs * -3.2f);
    rampLength = rate * 50 / 1000;
    // Growth per clock tick: after rampLength ticks (2205 at 44100 Hz) the hold gain has grown by
    // 1 / kMilli. As it counts ticks, the fade's real length follows the clock speed.
    holdRamp = maths::pow(maths::kMilli, -1.0f / (float)rampLength);
    window20 = rate / 50;
    hiCutCoef = maths::exp(-TWO_PI * 4000.0f / fs);
    envCoef = maths::exp(-TWO_PI * 10.0f / fs);
    // Must not exceed the 16 entries of ringL and ringR.
    levelWindow = 2;
    if (fs > 25000.0f) levelWindow = 4;
    if (fs > 50000.0f) levelWindow = 8;
    if (fs > 100000.0f) levelWindow = 16;
}

// Second-order Butterworth low-pass by the bilinear transform, with unity gain at 0 Hz. f has to
// stay below fs / 2, where the tangent has its pole. processSample runs two sections with these
// same coefficients.
void ReferenceEngine::setBandLimit(float f)
{
    corner = f;
    float c = 1.0f / maths::tan(PI * f / fs);
    float n = c * c + SQRT2 * c + 1.0f;
    a0 = 1.0f / n;
    a1 = 2.0f / n;
    a2 = 1.0f / n;
    b1 = -2.0f * (c * c - 1.0f) / n;
    b2 = (c * c - SQRT2 * c + 1.0f) / n;
}

// Returns the limited value, not necessarily the stored one: DlyTime in clock mode is answered
// with v but left unchanged. An unknown index hands the value back, a non-finite value returns the
// current setting.
float ReferenceEngine::setParameter(int index, float value)
{
    if (index < 0 || index > 17) return value;
    if (!std::isfinite(value)) return param[index];
    float v = value;
    if (v < 0.0f) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    switch (index) {
    case 0:
        param[0] = v;
        // Unity at v = 0.5, 4 at v = 1. processSample glides towards this target.
        inputGain = 4.0f * v * v;
        break;
    case 1:
        param[1] = v;
        outputGain = 4.0f * v * v;
        break;
    case 2: param[2] = v; break;
    case 3:
        if (sw(param[15])) break; // the tempo gives the delay in clock mode
        param[3] = v;
        delayPending = true;
        break;
    case 4: {
        param[4] = v;
        dlyx2 = sw(v);
        doublerFactor = dlyx2 ? 2.0f : 1.0f;
        float f = dlyx2 ? 6000.0f : 14000.0f;
        // Keeps the corner below fs / 2 at low rates by scaling it as at 44.1 kHz: 22050 Hz gives
        // 7000, or 3000 when doubled.
        if (!(fs > 28000.0f)) f = dlyx2 ? fs * 6.0f / 44.1f : fs * 14.0f / 44.1f;
        setBandLimit(f);
        clockSpeed = manualRatio * doublerFactor;
        break;
    }
    case 5:
        param[5] = v;
        dlyInv = sw(v);
        dlyInvSign = dlyInv ? -1.0f : 1.0f;
        break;
    case 6: param[6] = v; break;
    case 7:
        param[7] = v;
        hiCut = sw(v);
        break;
    case 8:
        param[8] = v;
        fbInv = sw(v);
        fbInvSign = fbInv ? -1.0f : 1.0f;
        break;
    case 9:
        param[9] = v;
        // Parameter 10 narrows the manual range as it deepens the modulation: v = 1 gives 1.5 at
        // depth 0, but 1 at depth 1.
        manualRatio = 1.0f + (1.0f - param[10]) * (v - 0.5f);
        clockSpeed = manualRatio * doublerFactor;
        break;
    case 10:
        param[10] = v;
        manualRatio = 1.0f + (1.0f - v) * (param[9] - 0.5f);
        clockSpeed = manualRatio * doublerFactor;
        break;
    case 11:
        param[11] = v;
        // The ends weigh the oscillator at 0.5 and the envelope at 0; the centre does the reverse,
        // 0 and 1. At v = 0.25 they are 0.25 and 0.5.
        oscWeight = fabsf(v - 0.5f);
        envWeight = 1.0f - 2.0f * fabsf(v - 0.5f);
        squareWave = sw(v) == 1;
        break;
    case 12:
        param[12] = v;
        rateHz = 0.1f * maths::pow(maths::kHundred, v);
        oscPeriod = fs / rateHz;
        oscIncrement = TWO_PI / oscPeriod;
        break;
    case 13:
        param[13] = v;
        repeatPending = true;
        break;
    case 14:
        param[14] = v;
        power = sw(v);
        break;
    case 15:
        param[15] = v;
        delayPending = true;
        if (sw(v)) updateClockDelay();
        break;
    case 16:
        param[16] = v;
        // Stored in delay mode too, so that switching the clock on finds the current note value.
        numIndex = stepIndex(v, 5);
        if (sw(param[15])) updateClockDelay();
        break;
    case 17:
        param[17] = v;
        denIndex = stepIndex(v, 13);
        if (sw(param[15])) updateClockDelay();
        break;
    }
    return v;
}

float ReferenceEngine::getParameter(int index) const { return index >= 0 && index < 18 ? param[index] : 0.0f; }

void ReferenceEngine::updateClockDelay()
{
    // 240000 / tempo is a whole note in ms. 3/8 at 100 BPM is 900 ms, stored as 0.28125; 1/1 at 60
    // BPM is 4000 ms, 1.25, and is limited to 1, or 3200 ms.
    float v = kNumerators[numIndex] * 240000.0f / (kDenominators[denIndex] * tempo) / 3200.0f;
    if (v > 1.0f) v = 1.0f;
    param[3] = v;
    delayPending = true;
}

// At a block's start: the clock's DlyTime, then the mode and the delay
// unless the repeat held them at the last block and still does, then the
// repeat itself.
void ReferenceEngine::takeUpChanges(bool tempoMoved, bool takeUpRepeat)
{
    // Worked out again because process sets a host tempo without calling updateClockDelay.
    if (sw(param[15])) {
        float v = kNumerators[numIndex] * 240000.0f / (kDenominators[denIndex] * tempo) / 3200.0f;
        if (v > 1.0f) v = 1.0f;
        if (v != param[3]) {
            param[3] = v;
            delayPending = true;
        }
    }
    const int repeatOn = sw(param[13]);
    // rptInf is still the last block's state here. While the repeat stays on, delayPending remains
    // set, so a change made meanwhile is taken up on release.
    if (!(rptInf && repeatOn)) {
        if (delayPending || rptInf || (tempoMoved && sw(param[15]))) {
            clockMode = sw(param[15]);
            delayMs = param[3] * 3200.0f;
            delayChanged = true;
        }
        delayPending = false;
    }
    if (repeatPending && takeUpRepeat) { // suspend and resume leave it for the first block
        // the repeat's start or end restarts the write gain (a cleared line has
        // nothing to fade from); off while it was off leaves it
        if (repeatOn || rptInf) holdGain = (repeatOn && !clockMode) || !lineSilent ? 0.001f : 1.0f;
        // Only now, since the delay and the gain above both compare the old state with the new.
        rptInf = repeatOn;
        // In clock mode the hold stays off here and starts at the next period boundary, in process
        // or processSample.
        holdActive = rptInf && !clockMode;
        repeatPending = false;
    }
}

void ReferenceEngine::setTempo(float x)
{
    if (!std::isfinite(x)) return;
    if (x > 1.0f) x = 1.0f;
    float t = 400.0f * x;
    if (t < 40.0f) t = 40.0f;
    if (t != tempo) {
        tempo = t;
        updateClockDelay();
    }
}

void ReferenceEngine::beginProgramSelection()
{
    // Otherwise setParameter would ignore the new program's DlyTime while the old program's clock
    // mode was on.
    param[15] = 0.0f;
    delayPending = true;
}

// The smoothers, envelope, hold state and line positions keep their values. lineSilent makes the
// next block start the smoothers at their targets.
void ReferenceEngine::clearEngine()
{
    for (auto& c : bufL)
        c = 0.0f;
    for (auto& c : bufR)
        c = 0.0f;
    for (int k = 0; k < 16; ++k)
        ringL[k] = ringR[k] = 0.0f;
    sumL = sumR = 0.0f;
    for (int k = 0; k < 4; ++k)
        hL[k] = hR[k] = rL[k] = rR[k] = 0.0f;
    for (int s = 0; s < 2; ++s)
        for (int c = 0; c < 2; ++c)
            bx1[s][c] = bx2[s][c] = by1[s][c] = by2[s][c] = 0.0f;
    hcL = hcR = 0.0f;
    fbL = fbR = 0.0f;
    oscPhase = oscValue = envTerm = 0.0f;
    tickPhase = 0.0f;
    peakLevel = 0.0f;
    tickFlag = false;
    tickAckRequest = false;
    lineSilent = true;
}

void ReferenceEngine::suspend()
{
    // First, because the hold gain and read position below depend on its result.
    takeUpChanges(false, false);
    sIn = inputGain;
    sOut = outputGain;
    sMix = param[2];
    sFb = param[6];
    sDepth = param[10];
    holdGain = holdActive ? 0.001f : 1.0f; // the line is cleared below
    delayLength = fs * delayMs / 1000.0f;
    int n = (int)delayLength;
    if (n > bufferLength - 1) n = bufferLength - 1;
    readPos = writePos - n;
    if (readPos < 0) readPos += bufferLength;
    delayChanged = false;
    clearEngine();
}

void ReferenceEngine::resume(float hostSampleRate)
{
    songPosition = 0.0f;
    takeUpChanges(false, false);
    int r = 44100;
    // NaN fails both comparisons and so ends at 44100, like a rate out of range.
    if (hostSampleRate >= 5000.0f && hostSampleRate < 200001.0f) r = (int)hostSampleRate;
    if (r != rate) {
        rate = r;
        computeRateValues();
        bufL.assign(bufferLength, 0.0f);
        bufR.assign(bufferLength, 0.0f);
        // The old position could lie beyond the end of a shorter buffer.
        writePos = 0;
        delayLength = fs * delayMs / 1000.0f;
        int n = (int)delayLength;
        if (n > bufferLength - 1) n = bufferLength - 1;
        readPos = writePos - n;
        if (readPos < 0) readPos += bufferLength;
        delayChanged = false;
        oscPeriod = fs / rateHz;
        oscIncrement = TWO_PI / oscPeriod;
        // With a smaller window, an old position outside it would add a level that is not
        // subtracted again.
        ringPos = 0;
        float f = dlyx2 ? 6000.0f : 14000.0f;
        if (!(fs > 30000.0f)) f = dlyx2 ? fs * 6.0f / 44.1f : fs * 14.0f / 44.1f;
        setBandLimit(f);
    }
    clearEngine();
    if (!holdActive) holdGain = 1.0f; // nothing to fade from
}

// Asks for the peak and tick to be reset, but the next processed sample does it; reads without
// audio between them return the same values.
DisplayState ReferenceEngine::getDisplayState()
{
    DisplayState s;
    s.oscPhase = oscPhase;
    s.level = peakLevel * 0.5f;
    peakResetRequest = true;
    float current = clockSpeed * delayMs + 0.5f;
    // The limit keeps the conversion to int in range.
    s.currentDelayMs = current < 1e6f ? (int)current : 1000000;
    s.nominalDelayMs = (int)(delayMs + 0.5f);
    s.tick = tickFlag;
    tickAckRequest = true;
    return s;
}

void ReferenceEngine::process(const float* inL, const float* inR, float* outL, float* outR, int frames,
                              const BlockFacts& facts)
{
    if (!facts.rightInputConnected || inR == nullptr) inR = inL;
    mono = !facts.rightOutputConnected || outR == nullptr;

    // level sums re-summed
    sumL = 0.0f;
    sumR = 0.0f;
    // Removes the running sums' rounding drift: after a level of 1e15 has come and gone, a 0.5
    // added meanwhile is lost. Block boundaries therefore influence the output bits.
    for (int k = 0; k < levelWindow; ++k) {
        sumL = sumL + ringL[k];
        sumR = sumR + ringR[k];
    }

    // tempo
    bool tempoMoved = false;
    if (facts.hasTempo && !std::isnan(facts.tempo)) {
        double t = facts.tempo;
        if (t < 40.0) t = 40.0;
        if (t > 400.0) t = 400.0;
        float nt = (float)t;
        tempoMoved = nt != tempo;
        tempo = nt;
    }
    takeUpChanges(tempoMoved);
    if (lineSilent) { // no sound yet since the clear: the smoothers start at their targets
        sIn = inputGain;
        sOut = outputGain;
        sMix = param[2];
        sFb = param[6];
        sDepth = param[10];
    }
    // song position
    if (facts.hasSongPosition && std::isfinite(facts.songPosition)) {
        double sp = facts.songPosition;
        if (sp > 1e30) sp = 1e30;
        if (sp < -1e30) sp = -1e30;
        songPosition = (float)sp;
    } else {
        // Counted in quarter notes: 22050 frames at 120 BPM and 44100 Hz add 1.
        songPosition = songPosition + (float)(frames > 0 ? frames : 0) * tempo / (fs * 60.0f);
    }
    int carried = periodPosition;
    periodLen = (int)(delayMs * fs / 1000.0f);
    // The period in quarter notes; 500 ms at 120 BPM is 1.
    float B = delayMs * tempo / 60000.0f;
    if (B > 0.0f) {
        float k = truncf(songPosition / B);
        // Back to samples: song position 2.25 with B = 1 leaves 0.25, which is 5512 at 120 BPM and
        // 44100 Hz. Truncation lets a negative song position give a negative result.
        float pos = (songPosition - k * B) * fs * 60.0f / tempo;
        float limit = (float)periodLen + 1.0f;
        // Written as a negation so that NaN is caught as well; the cast to int needs a finite
        // value in range.
        if (!(pos >= -limit)) pos = -limit;
        if (pos > limit) pos = limit;
        periodPosition = (int)pos;
    } else {
        periodPosition = 0;
    }
    // a boundary at the block start (the count fell back by more than half a period)
    if (periodPosition < carried - periodLen / 2 && !holdActive && rptInf) {
        // Catches a boundary that falls between blocks: carried 22049 and a new position of 0
        // never reach the wrap in processSample. Small backward corrections by the host stay under
        // half a period and do not count.
        holdActive = true;
        holdGain = 0.001f;
    }

    for (int i = 0; i < frames; ++i) {
        // Both inputs are read before any output is written, so the buffers may be the same.
        float l = inL[i], r = inR[i];
        float oL = 0.0f, oR = 0.0f;
        processSample(l, r, oL, mono ? nullptr : &oR);
        outL[i] = oL;
        if (!mono) outR[i] = oR;
    }
    if (frames > 0) lineSilent = false;

    if (periodPosition + 1 < window20 || periodPosition + 1 > periodLen - window20) tickFlag = true;
}

void ReferenceEngine::processSample(float inLraw, float inRraw, float& outL, float* outR)
{
    float inL = inputSample(inLraw), inR = inputSample(inRraw);
    // 1
    denormalOffset = -denormalOffset;
    // The sign alternates every sample, which keeps filters and smoothers out of denormals in
    // silence without building up an offset.
    float d = denormalOffset;
    // 2
    float xL = sIn * inL + d;
    float xR = sIn * inR + d;
    // 3: band limit, two sections per channel
    float bOut[2];
    float xin[2] = {xL, xR};
    for (int c = 0; c < 2; ++c) {
        float x = xin[c];
        float y = a0 * x + a1 * bx1[0][c] + a2 * bx2[0][c] - b1 * by1[0][c] - b2 * by2[0][c];
        bx2[0][c] = bx1[0][c];
        bx1[0][c] = x;
        by2[0][c] = by1[0][c];
        by1[0][c] = flushValue(y);
        // The second section takes the unflushed y, but its history stores the flushed one. Using
        // the same value for both could change the bits.
        float y2 = a0 * y + a1 * bx1[1][c] + a2 * bx2[1][c] - b1 * by1[1][c] - b2 * by2[1][c];
        bx2[1][c] = bx1[1][c];
        bx1[1][c] = by1[0][c];
        by2[1][c] = by1[1][c];
        by1[1][c] = flushValue(y2);
        bOut[c] = y2;
    }
    // 4
    float L = bOut[0] + fbL;
    // The feedback is the previous sample's and joins after the band limit, so repeats are not
    // filtered by it again.
    float R = bOut[1] + fbR;
    // 5
    float mL = fabsf(L), mR = fabsf(R);
    // The oldest level has to be subtracted before its slot is overwritten.
    sumL = sumL + mL - ringL[ringPos];
    ringL[ringPos] = mL;
    sumR = sumR + mR - ringR[ringPos];
    ringR[ringPos] = mR;
    ringPos = ringPos + 1;
    if (ringPos >= levelWindow) ringPos = 0;
    float avgL = sumL / (float)levelWindow;
    float avgR = sumR / (float)levelWindow;
    // Level control: an average of 1 gets gain 0.75. At 2 both formulas give 0.5, so there is no
    // step, and above it average times gain stays at 1.
    float gL = avgL > 2.0f ? 1.0f / avgL : 1.0f - 0.25f * avgL;
    float gR = avgR > 2.0f ? 1.0f / avgR : 1.0f - 0.25f * avgR;
    float Lq = L * gL, Rq = R * gR;
    // 6
    if (peakResetRequest) {
        peakResetRequest = false;
        peakLevel = 0.0f;
    }
    if (mL + mR > peakLevel) peakLevel = mL + mR;
    float G = 0.5f * (gL * mL + gR * mR);
    float u = envCoef * envelope + (1.0f - envCoef) * G;
    envelope = flushValue(u);
    envTerm = (maths::pow03(u > 0.0f ? u : 0.0f) - 0.5f) * envWeight;
    // 7
    for (int k = 0; k < 3; ++k) {
        hL[k] = hL[k + 1];
        hR[k] = hR[k + 1];
    }
    hL[3] = Lq;
    hR[3] = Rq;
    // 8
    float a = smoothCoef;
    sIn = a * sIn + (1.0f - a) * inputGain + d;
    sOut = a * sOut + (1.0f - a) * outputGain + d;
    sMix = a * sMix + (1.0f - a) * param[2] + d;
    sFb = a * sFb + (1.0f - a) * param[6];
    // Lets feedback reach exactly 0; this smoother has no offset added.
    if (fabsf(sFb) < 1e-5f) sFb = 0.0f;
    sDepth = a * sDepth + (1.0f - a) * param[10] + d;
    float w = sMix * sOut;
    w = (w + 1e-18f) - 1e-18f;
    // Dry and wet share the output gain: mix 0.25 at gain 1 gives 0.75 and 0.25. Inversion touches
    // only the wet part.
    float dryGain = sOut - w;
    float wetGain = w * dlyInvSign;
    // 9
    float raw;
    if (squareWave)
        raw = oscPhase <= 0.0f ? 1.0f : -1.0f;
    else
        raw = -maths::sin(oscPhase);
    oscPhase = oscPhase + oscIncrement;
    if (oscPhase >= PI) oscPhase = oscPhase - TWO_PI;
    oscValue = raw * oscWeight;
    float m = oscValue + envTerm;
    float S = (m * sDepth + manualRatio) * doublerFactor;
    // Also catches NaN, and bounds the tick loop below to about 64 ticks per sample.
    if (!(S >= 1.0f / 64.0f)) S = 1.0f / 64.0f;
    clockSpeed = S;
    float p = clockStep;
    float s = 1.0f / S;
    clockStep = s;
    // 10
    float phi = tickPhase;
    // ta is the distance to the next tick, rescaled from the old step p to the new step s. With
    // phi = 0.5 and p = s = 2, ticks fall at ta = 0.5 and 1.5, so Z is 0.25 and 0.75 of the sample
    // interval, and phi ends at 0.5 again.
    float ta = (1.0f - phi) * s / p;
    phi = 1.0f - ta + s;
    while (phi >= 1.0f) {
        phi = phi - 1.0f;
        float Z = ta / s;
        float vL = catmullRom(hL, Z);
        float vR = catmullRom(hR, Z);
        float g = holdGain;
        // Read before the write below, which overwrites this entry when the delay is 0.
        float cL = bufL[readPos], cR = bufR[readPos];
        // The gain fades in opposite senses: at g = 1 a held line writes back its own old content,
        // a free one writes only new input. Restarting g near 0 at each change avoids a jump.
        if (holdActive) {
            bufL[writePos] = (1.0f - g) * vL + g * cL;
            bufR[writePos] = (1.0f - g) * vR + g * cR;
        } else {
            bufL[writePos] = (1.0f - g) * cL + g * vL;
            bufR[writePos] = (1.0f - g) * cR + g * vR;
        }
        holdGain = holdGain * holdRamp;
        if (holdGain > 1.0f) holdGain = 1.0f;
        for (int k = 0; k < 3; ++k) {
            rL[k] = rL[k + 1];
            rR[k] = rR[k + 1];
        }
        // Read again after the write, so a delay of 0 delivers the entry just written.
        rL[3] = bufL[readPos];
        rR[3] = bufR[readPos];
        readPos = readPos + 1;
        if (readPos >= bufferLength) readPos = 0;
        writePos = writePos + 1;
        if (writePos >= bufferLength) writePos = 0;
        ta = ta + 1.0f;
    }
    tickPhase = phi;
    // 11
    float oL = catmullRom(rL, phi);
    float oR = catmullRom(rR, phi);
    // The interpolators need samples on both sides and so lag by themselves; the shortest delays
    // take the input directly. A held line must still be heard.
    if (delayLength < 3.0f && !holdActive) {
        oL = Lq;
        oR = Rq;
    }
    // 12
    if (delayChanged) {
        // This sample's ticks are done, so the new distance counts from the next one. Only the
        // read position moves; the line's content stays.
        delayChanged = false;
        delayLength = fs * delayMs / 1000.0f;
        int n = (int)delayLength;
        if (n > bufferLength - 1) n = bufferLength - 1;
        readPos = writePos - n;
        if (readPos < 0) readPos += bufferLength;
    }
    // 13
    float yL, yR;
    if (hiCut) {
        yL = (1.0f - hiCutCoef) * oL + hiCutCoef * hcL;
        yR = (1.0f - hiCutCoef) * oR + hiCutCoef * hcR;
    } else {
        yL = oL;
        yR = oR;
    }
    // Updated with the filter off too, as the feedback is taken from here. The hi-cut shapes only
    // the repeats: the output below uses oL.
    hcL = flushValue(yL);
    hcR = flushValue(yR);
    if (holdActive) {
        fbL = hcL;
        fbR = hcR;
    } else {
        fbL = hcL * sFb * fbInvSign;
        fbR = hcR * sFb * fbInvSign;
    }
    // 14
    if (power) {
        // The dry part is taken after the input gain but before the band limit.
        float left = oL * wetGain + xL * dryGain;
        float right = oR * wetGain + xR * dryGain;
        if (outR) {
            outL = left;
            *outR = right;
        } else {
            outL = 0.5f * right + 0.5f * left;
        }
    } else {
        // The raw input, without gains; the line goes on running meanwhile.
        float pl = passSample(inLraw), pr = passSample(inRraw);
        if (outR) {
            outL = pl;
            *outR = pr;
        } else {
            outL = 0.5f * pl + 0.5f * pr;
        }
    }
    // 15
    periodPosition = periodPosition + 1;
    // Judged before the wrap, so the period's last sample still counts as near.
    bool nearBoundary = periodPosition < window20 || periodPosition > periodLen - window20;
    if (periodPosition > periodLen) {
        periodPosition = 0;
        if (!holdActive && rptInf) {
            holdActive = true;
            holdGain = 0.001f;
        }
    }
    // Cleared before it is set again, so a read inside the window leaves the tick lit.
    if (tickAckRequest) {
        tickAckRequest = false;
        tickFlag = false;
    }
    if (nearBoundary) tickFlag = true;
}

} // namespace tyx::test
