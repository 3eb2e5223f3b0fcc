// One thread processes audio while another sets parameters, selects
// programs and takes display snapshots, as a host's audio and user-interface
// threads do. Run under ThreadSanitizer it must report no race; in any build
// the output must stay finite.
#include "Tyx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

using namespace tyx;

namespace {

// A host that keeps no shared mutable state: both threads call it.
VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    thread_local VstTimeInfo time;
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetTime:
        std::memset(&time, 0, sizeof time);
        time.tempo = 133.0;
        time.ppqPos = 12.5;
        time.sampleRate = 44100.0;
        time.flags = kVstTempoValid | kVstPpqPosValid;
        return reinterpret_cast<VstIntPtr>(&time);
    default:
        return 0;
    }
}

} // namespace

TEST(Stress, AudioAndInterfaceThreadsTogether)
{
    std::unique_ptr<Tyx> effect(new Tyx(quietHost));
    effect->setSampleRate(44100.0f);
    effect->setBlockSize(256);
    effect->resume();

    std::atomic<bool> stop{false};
    std::atomic<bool> allFinite{true};
    std::thread audio([&] {
        float left[256], right[256];
        float* io[2] = {left, right};
        uint32_t seed = 1;
        while (!stop.load(std::memory_order_relaxed)) {
            for (int i = 0; i < 256; ++i) {
                seed = seed * 1664525u + 1013904223u;
                left[i] = right[i] = (float)(int32_t)seed * 2e-10f;
            }
            effect->processReplacing(io, io, 256);
            for (int i = 0; i < 256; ++i)
                if (!std::isfinite(left[i]) || !std::isfinite(right[i]))
                    allFinite = false;
        }
    });

    uint32_t seed = 7;
    char text[64];
    for (int round = 0; round < 3000; ++round) {
        seed = seed * 1664525u + 1013904223u;
        const int index = (int)(seed >> 16) % kNumSoundParameters;
        const float value = (float)(seed & 0xFFFF) / 65535.0f;
        effect->setParameter(index, value);
        effect->getParameterDisplay(index, text);
        (void)effect->getDisplayState();
        if (round % 200 == 0)
            effect->selectProgram((round / 200) % kNumPrograms);
        if (round % 300 == 0)
            effect->setTempo(value);
    }
    stop = true;
    audio.join();
    EXPECT_TRUE(allFinite.load());
}
