// Parameters arrive on three threads at once, as in a real host: the audio
// thread processes blocks with MIDI control changes in their event lists;
// a second thread sets parameters as host automation from another host's
// audio side would; the user-interface thread selects programs, sets
// parameters, takes display snapshots and runs the editor's idle with a
// headless window. Run under ThreadSanitizer it must report no race; in any
// build the output must stay finite, and once the threads have stopped the
// engine's working values must be those that the final parameter values
// give (a race that no sanitizer sees would leave them mismatched).
#include "Editor.h"
#include "HeadlessBackend.h"
#include "Tyx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

using namespace tyx;

namespace {

constexpr double kHostTempo = 133.0;

// A host that keeps no shared mutable state: every thread calls it.
VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    thread_local VstTimeInfo time;
    switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterGetTime:
        std::memset(&time, 0, sizeof time);
        time.tempo = kHostTempo;
        time.ppqPos = 12.5;
        time.sampleRate = 44100.0;
        time.flags = kVstTempoValid | kVstPpqPosValid;
        return reinterpret_cast<VstIntPtr>(&time);
    default: return 0;
    }
}

uint32_t next(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed;
}

// A block's events: a few control changes of the default map (102..120).
struct ControlChanges {
    static constexpr int kCount = 4;
    VstMidiEvent midi[kCount]{};
    struct {
        VstInt32 numEvents = kCount;
        VstIntPtr reserved = 0;
        VstEvent* events[kCount];
    } list;

    void fill(uint32_t& seed)
    {
        for (int i = 0; i < kCount; ++i) {
            midi[i].type = kVstMidiType;
            midi[i].byteSize = sizeof(VstMidiEvent);
            midi[i].midiData[0] = (char)(0xB0 | (next(seed) >> 28));
            midi[i].midiData[1] = (char)(102 + (next(seed) >> 16) % 19);
            midi[i].midiData[2] = (char)((next(seed) >> 16) % 128);
            list.events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
        }
    }
    VstEvents* events() { return reinterpret_cast<VstEvents*>(&list); }
};

} // namespace

TEST(Stress, AudioAutomationAndInterfaceThreadsTogether)
{
    std::unique_ptr<Tyx> effect(new Tyx(quietHost));
    effect->setSampleRate(44100.0f);
    effect->setBlockSize(256);
    effect->resume();
    auto* editor = dynamic_cast<Editor*>(effect->getEditor());
    ASSERT_NE(editor, nullptr);
    editor->setWindowBackend(std::make_unique<gui::HeadlessBackend>());
    static int parent = 0;
    ASSERT_TRUE(editor->open(&parent));

    std::atomic<bool> stop{false};
    std::atomic<bool> allFinite{true};
    std::thread audio([&] {
        float left[256], right[256];
        float* io[2] = {left, right};
        ControlChanges changes;
        uint32_t seed = 1;
        while (!stop.load(std::memory_order_relaxed)) {
            changes.fill(seed);
            effect->dispatcher(effProcessEvents, 0, 0, changes.events(), 0.0f);
            for (int i = 0; i < 256; ++i)
                left[i] = right[i] = (float)(int32_t)next(seed) * 2e-10f;
            effect->processReplacing(io, io, 256);
            for (int i = 0; i < 256; ++i)
                if (!std::isfinite(left[i]) || !std::isfinite(right[i])) allFinite = false;
        }
    });
    std::thread automation([&] {
        uint32_t seed = 3;
        while (!stop.load(std::memory_order_relaxed)) {
            const int index = (int)(next(seed) >> 16) % kNumSoundParameters;
            effect->setParameter(index, (float)(next(seed) & 0xFFFF) / 65535.0f);
            std::this_thread::yield();
        }
    });

    uint32_t seed = 7;
    char text[64];
    for (int round = 0; round < 3000; ++round) {
        const int index = (int)(next(seed) >> 16) % kNumSoundParameters;
        const float value = (float)(seed & 0xFFFF) / 65535.0f;
        effect->setParameter(index, value);
        effect->getParameterDisplay(index, text);
        (void)effect->getDisplayState();
        if (round % 200 == 0) effect->selectProgram((round / 200) % kNumPrograms);
        if (round % 300 == 0) effect->setTempo(value);
        if (round % 10 == 0) effect->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    }
    stop = true;
    audio.join();
    automation.join();
    EXPECT_TRUE(allFinite.load());

    // The repeat released, so that no held delay from the past remains, and
    // one more block: its start derives the working values from the values
    // that the threads left.
    effect->setParameter(kRptInf, 0.0f);
    float left[64] = {}, right[64] = {};
    float* io[2] = {left, right};
    effect->processReplacing(io, io, 64);
    DelayEngine fresh;
    for (int i = 0; i < kNumSoundParameters; ++i)
        fresh.setParameter(i, effect->getEngine().getParameter(i));
    BlockFacts facts;
    facts.hasTempo = true;
    facts.tempo = kHostTempo;
    float silent[1] = {0.0f}, out[1], outRight[1];
    fresh.process(silent, silent, out, outRight, 0, facts);
    EXPECT_EQ(effect->getEngine().workingValues(), fresh.workingValues());
    for (int i = 0; i < kNumSoundParameters; ++i)
        EXPECT_EQ(effect->getEngine().getParameter(i), fresh.getParameter(i)) << i;
    editor->close();
}
