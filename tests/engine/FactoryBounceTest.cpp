// A bounce of every factory program through the real plug-in binary
// (Tyx70.so, or Tyx70.dll under wine), loaded through its entry point and
// driven by the render tool's host in blocks of 512: the output bits are
// pinned by one table for every platform. The input is synthesised from
// integer noise and the engine's own sine, so it too is the same everywhere.
// After an intended change of the sound, regenerate with
//     TYX_REGENERATE_FACTORY_BOUNCE=1 ./bounce_tests (GoldenRegeneration.h)
// and paste the printed rows over kBounce below.
#include "GoldenRegeneration.h"
#include "AudioBuffer.h"
#include "Host.h"
#include "Maths.h"
#include "ProgramFile.h"
#include "Renderer.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

const uint64_t kBounce[17] = {
    // BOUNCE-BEGIN
    0x3a13876c421a5652ull, 0x47be9291dc041332ull, 0x726d1b834311b8b3ull, 0xf4fe249b7f2b255aull, 0x2d8483c4de9e1958ull,
    0x09bd0286956a4ca4ull, 0x157b8a48ad4aea1eull, 0x259db4a4e141c4a9ull, 0x8a584eb68e8473afull, 0xa2dd940ce022877full,
    0x375b8731d4818160ull, 0x53ae42c68e0d23b7ull, 0xc6b96adbc60e20bbull, 0x7643b2dfadd65436ull, 0xe11b28b390b3c138ull,
    0xf7f1d96094ca65f2ull, 0x489706791bc147d3ull,
    // BOUNCE-END
};

std::string nativePath(const char* path)
{
#if defined(_WIN32)
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
    if (length > 0 && length < sizeof full) return full;
#endif
    return path;
}

// 2 s of stereo: a decaying 220/331 Hz pair every half second over quiet
// noise from a fixed linear congruential generator.
AudioBuffer bounceInput()
{
    constexpr int kFrames = 2 * 44100;
    AudioBuffer in(44100.0, 2, kFrames);
    uint32_t state = 12345u;
    float phaseL = 0.0f, phaseR = 0.0f, envelope = 0.0f;
    for (int i = 0; i < kFrames; ++i) {
        if (i % 22050 == 0) envelope = 0.8f;
        envelope *= 0.9998f;
        state = state * 1664525u + 1013904223u;
        const float noise = (float)(int32_t)state * 0x1p-31f * 0.02f;
        in.channels[0][i] = envelope * tyx::maths::sin(phaseL) + noise;
        in.channels[1][i] = envelope * tyx::maths::sin(phaseR) - noise;
        phaseL += 0.0313f; // 220 Hz
        phaseR += 0.0472f; // about 331 Hz
        if (phaseL >= 3.14159265f) phaseL -= 6.28318531f;
        if (phaseR >= 3.14159265f) phaseR -= 6.28318531f;
    }
    return in;
}

uint64_t hashOf(const AudioBuffer& out)
{
    uint64_t h = 1469598103934665603ull; // FNV-1a over the samples' bits, channel after channel
    for (const auto& channel : out.channels)
        for (float s : channel) {
            uint32_t b;
            std::memcpy(&b, &s, sizeof b);
            for (int k = 0; k < 4; ++k) {
                h ^= (b >> (8 * k)) & 0xffu;
                h *= 1099511628211ull;
            }
        }
    return h;
}

TEST(FactoryBounce, EveryProgramRendersThePinnedBits)
{
    ProgramFile bank;
    std::string error;
    ASSERT_TRUE(bank.read(nativePath(TYX_FACTORY_BANK), ProgramFile::Kind::Bank, error)) << error;
    ASSERT_EQ(bank.programs().size(), 17u);
    const AudioBuffer input = bounceInput();
    const bool regenerate = tyx::test::regeneratingGolden("TYX_REGENERATE_FACTORY_BOUNCE");
    for (int program = 0; program < 17; ++program) {
        Host host;
        const auto& values = bank.programs()[(size_t)program].values;
        ASSERT_TRUE(host.load(nativePath(TYX70_PLUGIN), error) &&
                    host.restore({values.begin(), values.end()}, "", error) && host.start(44100.0, 512, 120.0, error))
            << error;
        Renderer renderer(host.effect(), host.callback(), 512);
        const AudioBuffer out = renderer.render(renderer.feedFor(input, 44100), nullptr);
        host.stop();
        host.close();
        ASSERT_EQ(out.channelCount(), 2u);
        const uint64_t h = hashOf(out);
        if (regenerate)
            std::printf("    0x%016" PRIx64 "ull,\n", h);
        else
            EXPECT_EQ(h, kBounce[program]) << "factory program " << program;
    }
    if (regenerate) GTEST_SKIP() << "printed the checksums; nothing compared";
}

} // namespace
