#include "DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kPeak = 0.7f; // about -3 dBFS, headroom for the effect's gain

size_t frameAt(double seconds) { return (size_t)(seconds * DemoSignal::kSampleRate); }

void add(AudioBuffer& out, size_t frame, float sample, float left, float right)
{
    if (frame >= out.frames()) return;
    out.channels[0][frame] += sample * left;
    out.channels[1][frame] += sample * right;
}

} // namespace

float DemoSignal::Noise::next()
{
    state = state * 1664525u + 1013904223u;
    return (float)((double)(state >> 8) / (double)(1u << 23) - 1.0);
}

// Karplus-Strong: a noise-filled delay line one period long, averaged as it
// recirculates, so the tone decays and darkens like a plucked string.
void DemoSignal::pluck(AudioBuffer& out, double startSeconds, double frequency, float left, float right, uint32_t seed)
{
    constexpr double kDuration = 0.9; // seconds, then a 50 ms fade
    constexpr float kDecay = 0.996f;  // loss per round trip
    Noise noise(seed);
    std::vector<float> line((size_t)std::lround(kSampleRate / frequency));
    for (float& cell : line)
        cell = noise.next();
    const size_t length = frameAt(kDuration), fade = frameAt(0.05), start = frameAt(startSeconds);
    size_t position = 0;
    for (size_t n = 0; n < length; ++n) {
        const size_t next = (position + 1) % line.size();
        const float sample = line[position];
        line[position] = kDecay * 0.5f * (line[position] + line[next]);
        position = next;
        const float gain = n + fade > length ? (float)(length - n) / (float)fade : 1.0f;
        add(out, start + n, 0.5f * sample * gain, left, right);
    }
}

// A sine whose pitch falls from 130 Hz to 45 Hz, with a fast decay.
void DemoSignal::kick(AudioBuffer& out, double startSeconds)
{
    const size_t length = frameAt(0.4), start = frameAt(startSeconds);
    double phase = 0.0;
    for (size_t n = 0; n < length; ++n) {
        const double t = (double)n / kSampleRate;
        const double frequency = 45.0 + 85.0 * std::exp(-t / 0.04);
        phase += 2.0 * kPi * frequency / kSampleRate;
        const double envelope = std::exp(-t / 0.12) * std::min(1.0, t / 0.002);
        add(out, start + n, (float)(std::sin(phase) * envelope), 1.0f, 1.0f);
    }
}

// Noise through a one-pole low-pass, plus a short 190 Hz body.
void DemoSignal::snare(AudioBuffer& out, double startSeconds, uint32_t seed)
{
    Noise noise(seed);
    const size_t length = frameAt(0.25), start = frameAt(startSeconds);
    float lowPassed = 0.0f;
    for (size_t n = 0; n < length; ++n) {
        const double t = (double)n / kSampleRate;
        lowPassed += 0.45f * (noise.next() - lowPassed);
        const double body = 0.5 * std::sin(2.0 * kPi * 190.0 * t) * std::exp(-t / 0.03);
        const double sample = (0.6 * lowPassed + body) * std::exp(-t / 0.06);
        add(out, start + n, (float)sample, 0.8f, 1.0f);
    }
}

// Noise through a first difference (a high-pass), very short.
void DemoSignal::hat(AudioBuffer& out, double startSeconds, uint32_t seed)
{
    Noise noise(seed);
    const size_t length = frameAt(0.08), start = frameAt(startSeconds);
    float previous = 0.0f;
    for (size_t n = 0; n < length; ++n) {
        const double t = (double)n / kSampleRate;
        const float white = noise.next();
        const float highPassed = 0.5f * (white - previous);
        previous = white;
        add(out, start + n, (float)(0.5 * highPassed * std::exp(-t / 0.015)), 1.0f, 0.7f);
    }
}

void DemoSignal::normalise(AudioBuffer& out, float peak)
{
    float largest = 0.0f;
    for (const auto& channel : out.channels)
        for (float sample : channel)
            largest = std::max(largest, std::fabs(sample));
    if (largest <= 0.0f) return;
    const float gain = peak / largest;
    for (auto& channel : out.channels)
        for (float& sample : channel)
            sample *= gain;
}

void DemoSignal::click(AudioBuffer& out, double startSeconds)
{
    for (auto& channel : out.channels)
        channel[frameAt(startSeconds)] = kPeak;
}

AudioBuffer DemoSignal::make()
{
    AudioBuffer out(kSampleRate, 2, frameAt(kSeconds));
    // Phrase one, 0.2 to 1.6 s: a rising figure in A minor, panned across.
    const double melody[] = {220.00, 261.63, 329.63, 440.00, 392.00};
    for (int i = 0; i < 5; ++i)
        pluck(out, 0.2 + 0.25 * i, melody[i], 1.0f - 0.15f * (float)i, 0.4f + 0.15f * (float)i, 101u + (uint32_t)i);
    // Drums, 2.4 to 3.2 s: kick, hat, snare, hat.
    kick(out, 2.4);
    hat(out, 2.6, 7u);
    snare(out, 2.8, 11u);
    hat(out, 3.0, 13u);
    // Phrase two, 4.2 s: a falling answer over a kick; then silence to the end.
    kick(out, 4.2);
    const double answer[] = {329.63, 293.66, 220.00};
    for (int i = 0; i < 3; ++i)
        pluck(out, 4.2 + 0.3 * i, answer[i], 0.6f, 0.9f, 201u + (uint32_t)i);
    normalise(out, kPeak);
    // Single clicks, 6.2 to 7.6 s, at the phrase's peak: each echo and the
    // modulation of the delay show as copies of one sample.
    for (double at : kClicks)
        click(out, at);
    return out;
}
