// A plain, literal transcription of the delay engine's formulas: scalar,
// sample by sample, single-threaded, no skipped work. The optimised engine
// must give bit-identical output for the same calls.
#pragma once

#include "DelayEngine.h"

#include <vector>

namespace tyx::test {

class ReferenceEngine {
public:
    ReferenceEngine();

    float setParameter(int index, float value);
    float getParameter(int index) const;
    void suspend();
    void resume(float hostSampleRate);
    void beginProgramSelection();
    void setTempo(float x);
    float getTempo() const { return tempo; }
    DisplayState getDisplayState();
    // The match tests pass a null inR and outR, with the matching flags in facts cleared, and also
    // use one buffer as both inL and outL.
    void process(const float* inL, const float* inR, float* outL, float* outR, int frames, const BlockFacts& facts);

    // The suffix is needed because the fields already take the plain names, and a class cannot
    // have a data member and a function of the same name.
    float delayMsValue() const { return delayMs; }
    float clockSpeedValue() const { return clockSpeed; }

private:
    void setBandLimit(float f);
    void updateClockDelay();
    void takeUpChanges(bool tempoMoved, bool takeUpRepeat = true);
    void clearEngine();
    void computeRateValues();
    // outL is a reference because a left output must exist; outR is a pointer, so it can be null.
    void processSample(float inL, float inR, float& outL, float* outR);

    // parameter values and derived values
    float param[18] = {};
    float inputGain = 1, outputGain = 1, delayMs = 2000;
    bool delayChanged = false;
    bool delayPending = false, repeatPending = false; // set since the last block's start
    int dlyx2 = 0, dlyInv = 0, hiCut = 0, fbInv = 0, rptInf = 0, power = 1, clockMode = 0;
    float doublerFactor = 1, dlyInvSign = 1, fbInvSign = 1, manualRatio = 1, clockSpeed = 1;
    bool squareWave = true;
    float oscWeight = 0, envWeight = 1, rateHz = 0.1f, oscPeriod = 0, oscIncrement = 0;
    int numIndex = 0, denIndex = 0;
    bool holdActive = false;
    float holdGain = 1;
    bool lineSilent = true; // cleared and not written since
    float sIn = 1, sOut = 1, sMix = 0.5f, sFb = 0, sDepth = 0;

    // sample-rate values
    int rate = 44100;
    float fs = 44100;
    float smoothCoef = 0, hiCutCoef = 0, envCoef = 0, holdRamp = 0;
    int rampLength = 0, window20 = 0, levelWindow = 4, bufferLength = 0;
    float a0 = 0, a1 = 0, a2 = 0, b1 = 0, b2 = 0, corner = 0;

    // line and loop state
    std::vector<float> bufL, bufR;
    int writePos = 0, readPos = 0;
    float delayLength = 0, tickPhase = 0, clockStep = 1;
    float hL[4] = {}, hR[4] = {}, rL[4] = {}, rR[4] = {};
    float ringL[16] = {}, ringR[16] = {}, sumL = 0, sumR = 0;
    int ringPos = 0;
    float fbL = 0, fbR = 0;
    float peakLevel = 0;
    bool peakResetRequest = false, tickAckRequest = false;
    float bx1[2][2] = {}, bx2[2][2] = {}, by1[2][2] = {}, by2[2][2] = {}; // [section][channel]
    float hcL = 0, hcR = 0;
    float envelope = 0, envTerm = 0, oscPhase = 0, oscValue = 0;
    // Far above the smallest normal float, about 1.2e-38, yet far below audible level.
    float denormalOffset = 1e-10f;
    float tempo = 120, songPosition = 0;
    int periodLen = 0, periodPosition = 0;
    bool tickFlag = false;
    bool mono = false;
};

} // namespace tyx::test
