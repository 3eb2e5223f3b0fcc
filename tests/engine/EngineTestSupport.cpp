/*
 * Puts a DelayEngine into a repeatable state, feeds it generated signals block by block, and
 * measures what comes out. Tests call setUp first, because the engine keeps its state between
 * calls. The signal generators and measurements work on plain vectors and share no state.
 */
#include "EngineTestSupport.h"

#include "FactoryBank.h"

#include <algorithm>
#include <cmath>

namespace tyx::test {

void setUp(DelayEngine& engine, std::initializer_list<std::pair<int, float>> changes, float rate)
{
    engine.beginProgramSelection();
    // Cleared ahead of the loop so that a reused engine doesn't take the program's values under
    // its previous clock setting.
    engine.setParameter(kDlyClk, 0.0f);
    for (int j = 0; j < kNumSoundParameters; ++j)
        engine.setParameter(j, kFactoryPrograms[0].values[j]);
    // Applied after the program, so a change overrides the program's value for the same index.
    for (auto [index, value] : changes)
        engine.setParameter(index, value);
    engine.resume(rate);
    engine.suspend();
    engine.resume(rate);
}

void settle(DelayEngine& engine, const BlockFacts& facts)
{
    float in[1] = {0.0f}, out[1], right[1];
    engine.process(in, in, out, right, 0, facts);
}

std::vector<float> run(DelayEngine& engine, const std::vector<float>& input, int blockSize, const BlockFacts& facts)
{
    std::vector<float> out(input.size());
    std::vector<float> right(input.size());
    // blockSize must be at least 1 for the loop to advance; the last block is shorter, so 1000
    // samples at 512 run as 512 and 488.
    for (size_t start = 0; start < input.size(); start += blockSize) {
        int n = (int)std::min<size_t>(blockSize, input.size() - start);
        engine.process(&input[start], &input[start], &out[start], &right[start], n, facts);
    }
    return out;
}

void runStereo(DelayEngine& engine, const std::vector<float>& inL, const std::vector<float>& inR,
               std::vector<float>& outL, std::vector<float>& outR, int blockSize)
{
    // Resizing overwrites the outputs, so they must not be the input vectors; inR needs at least
    // as many samples as inL.
    outL.assign(inL.size(), 0.0f);
    outR.assign(inL.size(), 0.0f);
    for (size_t start = 0; start < inL.size(); start += blockSize) {
        int n = (int)std::min<size_t>(blockSize, inL.size() - start);
        engine.process(&inL[start], &inR[start], &outL[start], &outR[start], n, BlockFacts());
    }
}

std::vector<float> impulse(int frames, int at, float level)
{
    std::vector<float> x(frames, 0.0f);
    x[at] = level;
    return x;
}

std::vector<float> silence(int frames) { return std::vector<float>(frames, 0.0f); }

std::vector<float> sine(int frames, float frequency, float level, float sampleRate)
{
    std::vector<float> x(frames);
    for (int i = 0; i < frames; ++i)
        x[i] = level * (float)std::sin(2.0 * M_PI * frequency * i / sampleRate);
    return x;
}

std::vector<int> peaks(const std::vector<float>& x, float threshold, int minSpacing)
{
    std::vector<int> found;
    int i = 0;
    const int n = (int)x.size();
    while (i < n) {
        if (std::fabs(x[i]) <= threshold) {
            ++i;
            continue;
        }
        // With minSpacing 4, magnitudes 0, 0.2, 0.5, 0.3 and threshold 0.1, the window opens at 1,
        // records 2 and resumes at 6. Equal peaks keep the earlier frame.
        int best = i;
        int end = std::min(n, i + minSpacing);
        for (int k = i; k < end; ++k)
            if (std::fabs(x[k]) > std::fabs(x[best])) best = k;
        found.push_back(best);
        i = best + minSpacing;
    }
    return found;
}

float rms(const std::vector<float>& x, int begin, int end)
{
    double s = 0.0;
    for (int i = begin; i < end; ++i)
        s += (double)x[i] * x[i];
    // An empty range divides by 1 and gives 0.
    return (float)std::sqrt(s / std::max(1, end - begin));
}

float maxAbs(const std::vector<float>& x, int begin, int end)
{
    float m = 0.0f;
    // A NaN sample loses the comparison and leaves m unchanged, so only allFinite reveals it.
    for (int i = begin; i < end; ++i)
        m = std::max(m, std::fabs(x[i]));
    return m;
}

bool allFinite(const std::vector<float>& x)
{
    return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); });
}

} // namespace tyx::test
