// The core alone, without any face: a recording host (what the core tells
// its face), a recording panel (what it tells its editor), the platform's
// services as fakes, and a deterministic test signal.
#pragma once

#include "EditorListener.h"
#include "FakeCurrentDirectory.h"
#include "FakeMessageBox.h"
#include "FakeSettingsStore.h"
#include "Platform.h"
#include "PluginCore.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tyx::test {

struct HostCall {
    enum Kind {
        Begin,
        Perform,
        End,
        Display,
        Size
    } kind;
    int index;
    float value;
    bool operator==(const HostCall&) const = default;
};

class RecordingPluginHost : public PluginHost {
public:
    void beginEdit(int index) override { calls.push_back({HostCall::Begin, index, 0.0f}); }
    void performEdit(int index, float value) override { calls.push_back({HostCall::Perform, index, value}); }
    void endEdit(int index) override { calls.push_back({HostCall::End, index, 0.0f}); }
    void displayChanged() override { calls.push_back({HostCall::Display, -1, 0.0f}); }
    void sizeChanged(int width, int height) override { calls.push_back({HostCall::Size, width, (float)height}); }
    int count(HostCall::Kind kind) const
    {
        int n = 0;
        for (const HostCall& c : calls)
            n += c.kind == kind;
        return n;
    }
    std::vector<HostCall> calls;
};

class RecordingPanel : public EditorListener {
public:
    void parameterChanged(int index, float value) override { changed.push_back({index, value}); }
    void programNameChanged(int program, const char* name) override { names.push_back({program, name}); }
    void programsChanged() override { ++programsChangedCount; }
    void learnEnded() override { ++learnEnds; }
    void unlearnEnded() override { ++unlearnEnds; }

    std::vector<std::pair<int, float>> changed;
    std::vector<std::pair<int, std::string>> names;
    int programsChangedCount = 0;
    int learnEnds = 0;
    int unlearnEnds = 0;
};

// A few seconds of a plucked, decaying two-channel tone, frame by frame.
inline float testSample(int frame, int channel)
{
    const float t = (float)(frame % 11025) / 44100.0f;
    return 0.5f * std::exp(-8.0f * t) * std::sin(2.0f * 3.14159265f * (220.0f + 110.0f * channel) * t);
}

struct CoreTest : ::testing::Test {
    os::FakeSettingsStore settings;
    os::FakeMessageBox messages;
    os::FakeCurrentDirectory directory;
    os::ScopedPlatform scope{{&settings, nullptr, &messages, &directory, nullptr}};
    RecordingPluginHost host;
    RecordingPanel panel;

    // A core as a face makes it: program 0 applied, ready to play.
    std::unique_ptr<PluginCore> makeCore()
    {
        auto core = std::make_unique<PluginCore>(&host);
        core->selectProgram(0);
        core->activate(44100.0f);
        return core;
    }

    // Plays `frames` frames of the test signal from `start`, with events;
    // the output, left and right interleaved.
    static std::vector<float> play(PluginCore& core, int start, int frames, const std::vector<Event>& events = {},
                                   const Transport& transport = {})
    {
        std::vector<float> inL(frames), inR(frames), outL(frames), outR(frames);
        for (int i = 0; i < frames; ++i) {
            inL[i] = testSample(start + i, 0);
            inR[i] = testSample(start + i, 1);
        }
        AudioBlock block{inL.data(), inR.data(), outL.data(), outR.data(), frames};
        core.process(block, events.data(), (int)events.size(), transport);
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            out.push_back(outL[i]);
            out.push_back(outR[i]);
        }
        return out;
    }
};

} // namespace tyx::test
