// The values that depend only on the sample rate, computed in single
// precision from the integer rate in use.
#pragma once

namespace tyx {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
constexpr int kMaxLevelWindow = 16;

struct RateCoefficients {
    int rate = 44100;        // Hz
    float fs = 44100.0f;     // Hz
    float smoothCoef = 0.0f; // one-pole at 30 Hz for gains, mix, feedback and depth
    float hiCutCoef = 0.0f;  // one-pole at 4 kHz in the feedback path
    float envCoef = 0.0f;    // one-pole at 10 Hz of the envelope follower
    int rampLength = 0;      // 50 ms in samples
    float holdRamp = 1.0f;   // per-tick growth of the hold gain: 60 dB in rampLength ticks
    int window20 = 0;        // 20 ms in samples, the tick indicator's window
    int levelWindow = 2;     // samples averaged by the input limiter: 2, 4, 8 or 16
    int bufferLength = 0;    // cells per delay buffer: 3.2 s plus one

    static RateCoefficients forRate(int rate);
};

} // namespace tyx
