/*
 * Builds the named parameter sets, the stereo input and the hash used to render the delay engine
 * under repeatable conditions. Cases start from a factory program; the stress cases change program
 * 0 further and may add timed parameter events or a host clock. Lookup by name searches one list
 * that joins both groups. Signal and hash depend on nothing but their arguments, so equal
 * arguments give equal results within one build.
 */
#include "EngineCases.h"

#include "FactoryBank.h"

#include <cmath>
#include <cstring>

namespace tyx::test {

namespace {

// Program 0 with changes.
EngineCase variant(const std::string& name, std::initializer_list<std::pair<int, float>> changes)
{
    EngineCase c;
    c.name = name;
    std::memcpy(c.values, kFactoryPrograms[0].values, sizeof c.values);
    c.values[kDlyTime] = 0.2f; // 640 ms, so several repeats fit into the render
    // Changes go in last, so a case can replace the 640 ms default, as zeroDelay does with its
    // DlyTime of 0.
    for (auto [index, value] : changes)
        c.values[index] = value;
    return c;
}

// Numerical Recipes' 32-bit linear congruential generator, as -1..1.
struct Lcg {
    uint32_t state;
    float next()
    {
        // The unsigned state wraps modulo 2^32 by design. State 0 maps to -1 and 2147483648 to 0;
        // the topmost states round to exactly 1.0f.
        state = state * 1664525u + 1013904223u;
        return (float)((double)state / 2147483648.0 - 1.0);
    }
};

} // namespace

std::vector<EngineCase> factoryCases()
{
    std::vector<EngineCase> cases;
    for (int i = 0; i < kNumPrograms; ++i) {
        EngineCase c;
        c.name = "factory" + std::to_string(i);
        std::memcpy(c.values, kFactoryPrograms[i].values, sizeof c.values);
        cases.push_back(c);
    }
    return cases;
}

std::vector<EngineCase> worstCases()
{
    constexpr float on = 0.75f;
    std::vector<EngineCase> cases;
    cases.push_back(variant("fullDepthSine", {{kDepth, 1.0f}, {kWaveform, 0.0f}, {kRate, 0.8f}, {kFbck, 0.8f}}));
    cases.push_back(variant("fullDepthBlend", {{kDepth, 1.0f}, {kWaveform, 0.25f}, {kRate, 0.6f}, {kFbck, 0.7f}}));
    cases.push_back(variant("square", {{kDepth, 1.0f}, {kWaveform, 1.0f}, {kRate, 0.6f}, {kFbck, 0.7f}}));
    cases.push_back(
        variant("doubler", {{kDlyx2, on}, {kDepth, 0.5f}, {kWaveform, 0.0f}, {kRate, 0.5f}, {kFbck, 0.6f}}));
    cases.push_back(variant("feedback1", {{kFbck, 1.0f}, {kHiCut, on}, {kInput, 0.9f}}));
    cases.push_back(variant("feedback1Inverted", {{kFbck, 1.0f}, {kFbInv, on}, {kDlyInv, on}, {kMix, 1.0f}}));
    EngineCase hold = variant("infiniteRepeat", {{kFbck, 0.5f}});
    // Switching the hold on partway through, not at the start, lets repeats build up in the line
    // first.
    hold.events = {{44100, kRptInf, on}};
    cases.push_back(hold);
    EngineCase all = variant("everything", {{kDepth, 1.0f},
                                            {kWaveform, 0.75f},
                                            {kRate, 0.7f},
                                            {kDlyx2, on},
                                            {kFbck, 1.0f},
                                            {kHiCut, on},
                                            {kFbInv, on},
                                            {kDlyInv, on},
                                            {kInput, 1.0f}});
    all.events = {{66150, kRptInf, on}};
    cases.push_back(all);
    EngineCase clock = variant(
        "clockHold", {{kDlyClk, on}, {kNum, 0.3f}, {kDen, 0.5f}, {kFbck, 0.6f}, {kDepth, 0.3f}, {kWaveform, 0.1f}});
    clock.hostClock = true;
    clock.hostTempo = 133.0;
    clock.events = {{50000, kRptInf, on}, {110000, kRptInf, 0.0f}};
    cases.push_back(clock);
    EngineCase collapse = variant("depthCollapse", {{kDepth, 1.0f}, {kManVCO, 0.0f}, {kWaveform, 0.5f}, {kFbck, 0.7f}});
    // Modulation depth jumps between its extremes in single steps, with no ramp in the events.
    collapse.events = {{30000, kDepth, 0.0f}, {70000, kDepth, 1.0f}, {90000, kDepth, 0.0f}};
    cases.push_back(collapse);
    EngineCase zero = variant("zeroDelay", {{kDlyTime, 0.0f}, {kFbck, 0.9f}, {kDepth, 0.4f}, {kWaveform, 0.0f}});
    // The hold begins at zero delay, the delay then grows to 320 ms while held, and only
    // afterwards is the hold released.
    zero.events = {{60000, kRptInf, on}, {80000, kDlyTime, 0.1f}, {100000, kRptInf, 0.0f}};
    cases.push_back(zero);
    return cases;
}

std::vector<EngineCase> allCases()
{
    std::vector<EngineCase> cases = factoryCases();
    for (auto& c : worstCases())
        cases.push_back(c);
    return cases;
}

const EngineCase* findCase(const std::string& name)
{
    // Built on the first call and never changed, so returned pointers stay valid until program
    // exit. With duplicate names the earlier case wins.
    static const std::vector<EngineCase> cases = allCases();
    for (auto& c : cases)
        if (c.name == name) return &c;
    return nullptr;
}

// Returns interleaved left and right samples, two per frame, without clipping; frames must not be
// negative.
std::vector<float> testSignal(int frames, double sampleRate)
{
    std::vector<float> out(2 * (size_t)frames, 0.0f);
    Lcg noise{12345u};
    struct Pluck {
        double start, frequency, decay, level;
    };
    const Pluck plucks[] = {
        {0.0, 220.0, 6.0, 0.8}, {0.45, 659.3, 9.0, 0.6}, {1.1, 110.0, 4.0, 1.0}, {1.7, 1760.0, 14.0, 0.5}};
    for (int i = 0; i < frames; ++i) {
        double t = i / sampleRate;
        double left = 0.0, right = 0.0;
        for (const Pluck& p : plucks) {
            if (t < p.start) continue;
            double age = t - p.start;
            double env = p.level * std::exp(-p.decay * age);
            left += env * std::sin(2.0 * M_PI * p.frequency * age);
            // Detuning (220 Hz becomes 220.66 Hz) and a phase offset keep the channels different,
            // so swapped or merged channels change the result.
            right += env * std::sin(2.0 * M_PI * p.frequency * 1.003 * age + 0.5);
        }
        // Drawn on every frame, used or not, so the burst's noise depends on the frame index alone
        // and not on the click's length.
        float n1 = noise.next(), n2 = noise.next();
        if (t >= 2.0 && t < 2.12) { // a noise burst
            left += 0.7 * n1;
            right += 0.7 * n2;
        }
        if (t < 0.01) // a click at the start of the first pluck
            left += 0.5 * n1;
        out[2 * (size_t)i] = (float)left;
        out[2 * (size_t)i + 1] = (float)right;
    }
    return out;
}

// 64-bit FNV-1a over the raw float bits: 0.0f and -0.0f hash differently, and an empty vector
// returns the starting value.
uint64_t hashSamples(const std::vector<float>& samples)
{
    uint64_t h = 14695981039346656037ull;
    for (float s : samples) {
        uint32_t bits;
        std::memcpy(&bits, &s, sizeof bits);
        for (int k = 0; k < 4; ++k) {
            // Shifting takes the low byte first whatever the machine's byte order: 1.0f
            // (0x3f800000) feeds 00, 00, 80, 3f.
            h ^= (bits >> (8 * k)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

} // namespace tyx::test
