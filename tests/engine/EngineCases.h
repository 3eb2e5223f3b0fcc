// Named parameter sets for rendering: the factory programs and the engine's
// worst cases, a fixed test signal, and a renderer that drives any engine
// with the delay engine's interface (the engine itself or the reference).
// Shared by the tests and the benchmarks.
#pragma once

#include "DelayEngine.h"
#include "ParameterIndex.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tyx::test {

// A parameter change during a render, at a frame offset.
struct ParameterEvent {
    int frame;
    int index;
    float value;
};

struct EngineCase {
    std::string name;
    float values[kNumSoundParameters];
    std::vector<ParameterEvent> events; // sorted by frame
    bool hostClock = false;             // the host reports tempo and song position
    double hostTempo = 120.0;
};

std::vector<EngineCase> factoryCases(); // the 17 factory programs as they are
std::vector<EngineCase> worstCases();   // the costly and the extreme settings
std::vector<EngineCase> allCases();     // both
const EngineCase* findCase(const std::string& name);

// A deterministic stereo test signal: plucks and noise bursts from a fixed
// generator, followed by silence; `frames` long, interleaved left/right.
std::vector<float> testSignal(int frames, double sampleRate = 44100.0);

// Select the case's values the way program selection applies a program.
template <class Engine> void applyProgram(Engine& engine, const float* values)
{
    engine.beginProgramSelection();
    engine.setParameter(kDlyClk, 0.0f);
    for (int j = 0; j < kNumSoundParameters; ++j)
        engine.setParameter(j, values[j]);
}

// Renders an interleaved stereo signal through the engine in blocks whose
// sizes cycle through `blockSizes`; events are applied at the start of the
// block that contains them. Returns interleaved output.
template <class Engine>
std::vector<float> render(Engine& engine, const EngineCase& c, const std::vector<float>& input,
                          const std::vector<int>& blockSizes, double sampleRate = 44100.0)
{
    const int frames = (int)(input.size() / 2);
    std::vector<float> inL(frames), inR(frames), outL(frames), outR(frames);
    for (int i = 0; i < frames; ++i) {
        inL[i] = input[2 * i];
        inR[i] = input[2 * i + 1];
    }
    size_t nextEvent = 0;
    size_t nextSize = 0;
    for (int start = 0; start < frames;) {
        int n = blockSizes[nextSize++ % blockSizes.size()];
        if (n > frames - start) n = frames - start;
        while (nextEvent < c.events.size() && c.events[nextEvent].frame < start + n) {
            engine.setParameter(c.events[nextEvent].index, c.events[nextEvent].value);
            ++nextEvent;
        }
        BlockFacts facts;
        if (c.hostClock) {
            facts.hasTempo = true;
            facts.tempo = c.hostTempo;
            facts.hasSongPosition = true;
            facts.songPosition = start * c.hostTempo / (60.0 * sampleRate);
        }
        engine.process(&inL[start], &inR[start], &outL[start], &outR[start], n, facts);
        start += n;
    }
    std::vector<float> out(2 * (size_t)frames);
    for (int i = 0; i < frames; ++i) {
        out[2 * i] = outL[i];
        out[2 * i + 1] = outR[i];
    }
    return out;
}

// A fresh engine with the case selected, switched on at 44100 Hz, rendering
// the test signal.
template <class Engine>
std::vector<float> renderCase(const EngineCase& c, const std::vector<float>& input, const std::vector<int>& blockSizes)
{
    Engine engine;
    applyProgram(engine, c.values);
    engine.resume(44100.0f);
    return render(engine, c, input, blockSizes);
}

// FNV-1a over the bits of the samples.
uint64_t hashSamples(const std::vector<float>& samples);

} // namespace tyx::test
