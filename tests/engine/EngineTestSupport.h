// Small helpers for the engine's behaviour tests: an engine at a known
// state, mono and stereo rendering of plain signals, and measurements.
#pragma once

#include "DelayEngine.h"
#include "ParameterIndex.h"
#include "SwitchValues.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace tyx::test {

// Program 0 with the given changes, switched off and on at `rate`: the
// parameter smoothers settled, the line silent and written at full level.
// The song position then starts at 0 (resume).
void setUp(DelayEngine& engine, std::initializer_list<std::pair<int, float>> changes, float rate = 44100.0f);

// An empty block: the engine derives its working values from the
// parameters set since the last block, and nothing else moves.
void settle(DelayEngine& engine, const BlockFacts& facts = BlockFacts());

// Runs the same signal into both inputs and returns the left output.
std::vector<float> run(DelayEngine& engine, const std::vector<float>& input, int blockSize = 512,
                       const BlockFacts& facts = BlockFacts());

// Stereo version; returns the outputs.
void runStereo(DelayEngine& engine, const std::vector<float>& inL, const std::vector<float>& inR,
               std::vector<float>& outL, std::vector<float>& outR, int blockSize = 512);

std::vector<float> impulse(int frames, int at = 0, float level = 1.0f);
std::vector<float> silence(int frames);
std::vector<float> sine(int frames, float frequency, float level, float sampleRate = 44100.0f);

// Frames at which |x| has a local peak above `threshold`, at least
// `minSpacing` apart (the first of a cluster wins the higher peak).
std::vector<int> peaks(const std::vector<float>& x, float threshold, int minSpacing);

float rms(const std::vector<float>& x, int begin, int end);
float maxAbs(const std::vector<float>& x, int begin, int end);
bool allFinite(const std::vector<float>& x);

} // namespace tyx::test
