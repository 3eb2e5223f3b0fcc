// A host saves a project as the 36 values that getParameter reports and
// restores them through setParameter, in an order of its own, into a fresh
// instance. Whatever the order, the restored instance must answer the same
// 36 values and display texts and sound the same as the one that was saved.
// Hosts also restore into an instance that is playing (a preset, A/B
// compare, undo): the values written between two blocks decide the next
// block whatever state the instance was in.
#include "ParameterTable.h"
#include "Quantiser.h"
#include "RecordingHost.h"
#include "SwitchValues.h"
#include "Tyx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace tyx;
using tyx::test::RecordingHost;

namespace {

constexpr float kRate = 44100.0f;
constexpr int kBlock = 256;
constexpr double kTempo = 90.0; // the host's, not the default 120

struct SavedState {
    const char* name;
    std::vector<std::pair<int, float>> switches; // on top of the base settings
};

// Non-default settings of every continuous parameter, a note value for the
// clock, and a few controller bindings.
const std::vector<std::pair<int, float>> kBase = {
    {kInput, 0.6f},    {kOutput, 0.45f},
    {kMix, 0.4f},      {kDlyTime, 0.2084f},
    {kFbck, 0.55f},    {kManVCO, 0.55f},
    {kDepth, 0.2f},    {kWaveform, 0.3f},
    {kRate, 0.4f},     {kNum, 0.3f},
    {kDen, 0.27f},     {18 + kFbck, stepValue(7, 129)},
    {18 + kMix, 1.0f}, {18 + kDen, stepValue(20, 129)},
};

using test::kOff;
using test::kOn;

const SavedState kStates[] = {
    {"all switches off",
     {{kDlyx2, kOff},
      {kDlyInv, kOff},
      {kHiCut, kOff},
      {kFbInv, kOff},
      {kRptInf, kOff},
      {kPower, kOn},
      {kDlyClk, kOff}}},
    {"Dlyx2", {{kDlyx2, kOn}}},
    {"DlyInv", {{kDlyInv, kOn}}},
    {"HiCut", {{kHiCut, kOn}}},
    {"FbInv", {{kFbInv, kOn}}},
    {"Power off", {{kPower, kOff}}},
    {"clock mode", {{kDlyClk, kOn}}},
    {"RptInf in delay mode", {{kRptInf, kOn}}},
    {"RptInf in clock mode", {{kDlyClk, kOn}, {kRptInf, kOn}}},
    {"every switch on", {{kDlyx2, kOn}, {kDlyInv, kOn}, {kHiCut, kOn}, {kFbInv, kOn}, {kDlyClk, kOn}, {kRptInf, kOn}}},
};

// Orders in which hosts set the 36 values.
std::vector<int> indexOrder()
{
    std::vector<int> order;
    for (int i = 0; i < kNumParameters; ++i)
        order.push_back(i);
    return order;
}

std::vector<int> reverseOrder()
{
    std::vector<int> order = indexOrder();
    return std::vector<int>(order.rbegin(), order.rend());
}

constexpr int kChanged = -1; // the values that differ from a fresh instance's, in index order
constexpr int kResume = -2;  // the host switches the effect on here

// Ardour 7.3 (logged with a wrapper around the plug-in while it reopened a
// session): the saved values that differ from the new instance's, in index
// order; then effMainsChanged on; then all 36 in index order.
std::vector<int> ardourOrder()
{
    std::vector<int> order = {kChanged, kResume};
    for (int i : indexOrder())
        order.push_back(i);
    return order;
}

struct Instance {
    explicit Instance(RecordingHost& host) : host(host) {}

    void start()
    {
        effect->setSampleRate(kRate);
        effect->setBlockSize(kBlock);
        effect->resume();
    }
    // A block as the host plays it: the song position moves on.
    void block(const float* input, float* left, float* right, int frames = kBlock)
    {
        host.ppqPos = ppq;
        float in[2][kBlock];
        for (int i = 0; i < frames; ++i)
            in[0][i] = in[1][i] = input[i];
        float* inputs[2] = {in[0], in[1]};
        float* outputs[2] = {left, right};
        effect->processReplacing(inputs, outputs, frames);
        ppq += frames * kTempo / (60.0 * kRate);
    }
    std::vector<float> render(int blocks)
    {
        std::vector<float> out(2 * (size_t)blocks * kBlock);
        uint32_t seed = 99;
        std::vector<float> input(kBlock);
        for (int b = 0; b < blocks; ++b) {
            for (int i = 0; i < kBlock; ++i) {
                seed = seed * 1664525u + 1013904223u;
                const bool pluck = (b * kBlock + i) % 11025 < 200; // a burst every 250 ms
                input[i] = pluck ? ((float)(seed >> 8) / 16777216.0f - 0.5f) : 0.0f;
            }
            block(input.data(), &out[2 * (size_t)b * kBlock], &out[(2 * (size_t)b + 1) * kBlock]);
        }
        return out;
    }
    std::array<float, kNumParameters> values()
    {
        std::array<float, kNumParameters> v;
        for (int i = 0; i < kNumParameters; ++i)
            v[i] = effect->getParameter(i);
        return v;
    }
    std::vector<std::string> displays()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < kNumSoundParameters; ++i) {
            char text[64] = {};
            effect->getParameterDisplay(i, text);
            texts.push_back(text);
        }
        return texts;
    }

    RecordingHost& host;
    std::unique_ptr<Tyx> effect{new Tyx(RecordingHost::callback)};
    double ppq = 0.0;
};

struct RestoreOrder {
    const char* name;
    std::vector<int> order;
};

class HostRestore : public ::testing::TestWithParam<RestoreOrder> {};

TEST_P(HostRestore, RestoredInstanceEqualsTheSavedOne)
{
    const RestoreOrder& restore = GetParam();
    RecordingHost host;
    host.tempo = kTempo;
    float silence[kBlock] = {}, left[kBlock], right[kBlock];

    for (const SavedState& state : kStates) {
        SCOPED_TRACE(std::string(state.name) + ", restored in " + restore.name);
        // The saved instance: a user makes the settings one by one, each in a
        // block of its own (empty blocks, so that no other state than the
        // parameters' has a past), the repeat (if any) last.
        Instance saved(host);
        saved.start();
        auto edit = [&](int index, float value) {
            saved.effect->setParameter(index, value);
            saved.block(silence, left, right, 0);
        };
        for (auto [index, value] : kBase)
            edit(index, value);
        for (auto [index, value] : state.switches)
            edit(index, value);
        const std::array<float, kNumParameters> project = saved.values();

        // A fresh instance with the project's values, before it is started.
        Instance restored(host);
        const std::array<float, kNumParameters> fresh = restored.values();
        for (int index : restore.order) {
            if (index == kResume) {
                restored.start();
            } else if (index == kChanged) {
                for (int i = 0; i < kNumParameters; ++i)
                    if (project[i] != fresh[i]) restored.effect->setParameter(i, project[i]);
            } else {
                restored.effect->setParameter(index, project[index]);
            }
        }
        restored.effect->suspend();
        restored.start();

        // The saved one starts playing again in the same way: a resume
        // silences the line, a suspend settles the smoothers.
        saved.effect->suspend();
        saved.start();
        saved.ppq = 0.0;
        const std::vector<float> a = saved.render(400), b = restored.render(400);
        EXPECT_EQ(saved.values(), restored.values());
        EXPECT_EQ(saved.values(), project) << "playing changed no value";
        EXPECT_EQ(saved.displays(), restored.displays());
        size_t differ = 0;
        while (differ < a.size() && a[differ] == b[differ])
            ++differ;
        EXPECT_EQ(differ, a.size()) << "first difference at sample " << differ;
    }
}

// Delay or clock mode, RptInf off or on: the states an instance starts in
// or is restored to.
struct DelayState {
    const char* name;
    bool clock, repeat;
};

constexpr DelayState kDelayStates[] = {
    {"delay mode", false, false},
    {"delay mode with RptInf", false, true},
    {"clock mode", true, false},
    {"clock mode with RptInf", true, true},
};

// The state with DlyTime `delay` (with feedback, so that repeats are heard).
void setDelayState(Tyx& effect, const DelayState& state, float delay)
{
    effect.setParameter(kFbck, 0.5f);
    effect.setParameter(kDlyTime, delay);
    effect.setParameter(kDlyClk, state.clock ? kOn : kOff);
    effect.setParameter(kRptInf, state.repeat ? kOn : kOff);
}

// Bursts, each 200 samples, every 0.25 s; from 0.25 s on where `laterOnly`.
std::vector<float> burstBlock(int block, bool laterOnly)
{
    std::vector<float> input(kBlock);
    uint32_t seed = 7u + (uint32_t)block;
    for (int i = 0; i < kBlock; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int n = block * kBlock + i;
        const bool burst = n % 11025 < 200 && (n >= 11025 || !laterOnly);
        input[i] = burst ? (float)(seed >> 8) / 16777216.0f - 0.5f : 0.0f;
    }
    return input;
}

TEST(RunningRestore, ValuesWrittenBetweenTwoBlocksDecideTheNextBlockWhateverTheStateBefore)
{
    RecordingHost host;
    host.tempo = kTempo;
    float silence[kBlock] = {}, left[kBlock], right[kBlock];
    for (const DelayState& before : kDelayStates)
        for (const DelayState& target : kDelayStates)
            for (float delay : {0.013f, 0.2084f})
                for (const char* order : {"index order", "reverse order", "index order, stopped meanwhile"}) {
                    const bool reverse = order[0] == 'r';
                    const bool stopped = std::strchr(order, ',') != nullptr;
                    SCOPED_TRACE(std::string("from ") + before.name + " to " + target.name + ", DlyTime " +
                                 std::to_string(delay) + ", " + order);
                    // Played for a while (in silence, so that only the state has a past).
                    Instance running(host);
                    running.start();
                    running.effect->setParameter(kNum, 0.5f);
                    running.effect->setParameter(kDen, 0.4f);
                    setDelayState(*running.effect, before, 0.35f);
                    for (int b = 0; b < 120; ++b)
                        running.block(silence, left, right);

                    // What the host restores: a fresh instance's values for the target.
                    Instance fresh(host);
                    setDelayState(*fresh.effect, target, delay);
                    const std::array<float, kNumParameters> project = fresh.values();
                    fresh.start();
                    fresh.ppq = running.ppq;
                    fresh.block(silence, left, right, 0);

                    for (int i = 0; i < kNumParameters; ++i) {
                        const int index = reverse ? kNumParameters - 1 - i : i;
                        running.effect->setParameter(index, project[index]);
                        if (stopped && index == kHiCut) { // the host stops and starts playback here
                            running.effect->suspend();
                            running.start();
                        }
                    }
                    EXPECT_EQ(running.values(), fresh.values());
                    EXPECT_EQ(running.displays(), fresh.displays());
                    // A hold that the restore ends moves the running one's writes
                    // back to the input over 50 ms, which a fresh instance (with
                    // nothing to fade from) does not: its first burst is left out.
                    const bool holdEnds = before.repeat && !target.repeat && !stopped;
                    float maxDifference = 0.0f;
                    for (int b = 0; b < 400; ++b) {
                        const std::vector<float> input = burstBlock(b, holdEnds);
                        float a[2][kBlock], c[2][kBlock];
                        running.block(input.data(), a[0], a[1]);
                        fresh.block(input.data(), c[0], c[1]);
                        for (int ch = 0; ch < 2; ++ch)
                            for (int i = 0; i < kBlock; ++i)
                                maxDifference = std::max(maxDifference, std::fabs(a[ch][i] - c[ch][i]));
                    }
                    // Rounding apart (under 1e-6 of bursts of 0.5: the smoothers
                    // and the line's offsets have a different past).
                    EXPECT_LT(maxDifference, 1e-5f);
                    EXPECT_EQ(running.values(), fresh.values());
                    EXPECT_EQ(running.displays(), fresh.displays());
                }
}

INSTANTIATE_TEST_SUITE_P(Orders, HostRestore,
                         ::testing::Values(RestoreOrder{"index order", indexOrder()},
                                           RestoreOrder{"reverse order", reverseOrder()},
                                           RestoreOrder{"Ardour's order", ardourOrder()}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 c = std::isalnum((unsigned char)c) ? c : '_';
                             return name;
                         });

} // namespace
