// The demo input the project synthesises itself, bit for bit the same on every
// run (fixed seeds, no clock, no random device): 8 s of 44.1 kHz stereo with
// a plucked phrase, a few drum hits, a plucked answer and three single
// clicks, with silence between them, so that echoes and modulation are easy
// to hear and to see.
#pragma once

#include "AudioBuffer.h"

#include <cstdint>

class DemoSignal {
public:
    static constexpr double kSampleRate = 44100.0;
    static constexpr double kSeconds = 8.0;
    static constexpr double kClicks[] = {6.2, 6.9, 7.6}; // seconds

    static AudioBuffer make();

private:
    // A fixed linear congruential generator; white noise in -1..1.
    class Noise {
    public:
        explicit Noise(uint32_t seed) : state(seed) {}
        float next();

    private:
        uint32_t state;
    };

    static void pluck(AudioBuffer& out, double startSeconds, double frequency, float left, float right, uint32_t seed);
    static void kick(AudioBuffer& out, double startSeconds);
    static void snare(AudioBuffer& out, double startSeconds, uint32_t seed);
    static void hat(AudioBuffer& out, double startSeconds, uint32_t seed);
    static void click(AudioBuffer& out, double startSeconds);
    static void normalise(AudioBuffer& out, float peak);
};
