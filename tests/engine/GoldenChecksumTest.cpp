// Pinned output: a hash of the rendered output of every factory program and
// every worst case, in blocks of 512 and in odd block sizes. Any change of
// the output bits fails here, so an optimisation can be proven
// output-preserving. After an intended change of the sound, regenerate the
// table with
//     TYX_REGENERATE_ENGINE_CHECKSUMS=1 ./engine_tests --gtest_filter='Golden*' (GoldenRegeneration.h)
// and paste the printed rows over kGolden below.
#include "GoldenRegeneration.h"
#include "EngineCases.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tyx::test {
namespace {

struct GoldenRow {
    const char* name;
    uint64_t blocks512;
    uint64_t oddBlocks;
};

// One table for every platform: the engine's maths is its own (Maths.h),
// built from IEEE operations alone, so Linux and Windows render the same bits.
const GoldenRow kGolden[] = {
    // GOLDEN-BEGIN
    {"factory0", 0xf2b3f285b8e2f0a7ull, 0x54b93713afb951bcull},
    {"factory1", 0x651d3861515b9e70ull, 0x28a1bbc4b88208bbull},
    {"factory2", 0xfd6d7b7671a2e969ull, 0x382401c7f343270dull},
    {"factory3", 0xab9a04ac9adb3bc9ull, 0x7add071d805e7844ull},
    {"factory4", 0x2754488aa1035430ull, 0x762763227395dbbaull},
    {"factory5", 0xb1dbafb99d8d4d2full, 0x61deaba0c230f68bull},
    {"factory6", 0xa7e564c98443e013ull, 0x33d9376c177531a8ull},
    {"factory7", 0x8ead8ca7b36566a3ull, 0x28df16682c0b8118ull},
    {"factory8", 0xc2d0a207cbdacaf4ull, 0x9a5e51610641fbdeull},
    {"factory9", 0xe7b206151c51df09ull, 0x4199a102fcbecf5aull},
    {"factory10", 0x957f8fd175518573ull, 0x52d34e8fe0a0b009ull},
    {"factory11", 0x461c5a1fd415d8c5ull, 0xc5a5821e73920e5bull},
    {"factory12", 0xda9c3b19eb535d45ull, 0x4b676579cead180cull},
    {"factory13", 0x1554f730e799711eull, 0x788ef0fce1b7d89aull},
    {"factory14", 0x777e31c6f95ebc1eull, 0xa9326a5202777704ull},
    {"factory15", 0x006a8bfb6610f1feull, 0x7b0f72fa7ce87e30ull},
    {"factory16", 0x6fc5d7b54b7d0279ull, 0xb79cb30dedc1be9full},
    {"fullDepthSine", 0x22517cb516bc4466ull, 0x080052404a211db1ull},
    {"fullDepthBlend", 0xd565da0af2ef63b8ull, 0x63c4cad56d31c463ull},
    {"square", 0x80b949e054fad04full, 0x4394e08d35e61636ull},
    {"doubler", 0xcd59971d3881d0ccull, 0x4388ef2420de4b29ull},
    {"feedback1", 0x14fb174150ab2874ull, 0x770bbad61f72414cull},
    {"feedback1Inverted", 0x8781879f6b28d714ull, 0xd814764bdb1a544bull},
    {"infiniteRepeat", 0x599481aea03b864aull, 0x5c550128e3dbfb08ull},
    {"everything", 0x4f3342e6cba79a11ull, 0xadf49bdcd366aaf9ull},
    {"clockHold", 0x1a47735adecb53b8ull, 0x7a79c67fea07bd52ull},
    {"depthCollapse", 0x2151033851ac0925ull, 0xe15aceac26a87625ull},
    {"zeroDelay", 0x7ea68e4b5a09de6eull, 0xbe2ea3bac76cd69aull}, // DlyTime set under the hold applies on release
    // GOLDEN-END
};

const std::vector<int> kOddBlocks = {1, 7, 0, 333, 64, 2, 1023, 5};

TEST(GoldenChecksum, RenderedOutputUnchanged)
{
    const std::vector<float> input = testSignal(3 * 44100);
    const bool regenerate = tyx::test::regeneratingGolden("TYX_REGENERATE_ENGINE_CHECKSUMS");
    for (const EngineCase& c : allCases()) {
        std::vector<float> a = renderCase<DelayEngine>(c, input, {512});
        std::vector<float> b = renderCase<DelayEngine>(c, input, kOddBlocks);
        const uint64_t ha = hashSamples(a), hb = hashSamples(b);
        if (regenerate) {
            std::printf("    {\"%s\", 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull},\n", c.name.c_str(), ha, hb);
            continue;
        }
        const GoldenRow* row = nullptr;
        for (const GoldenRow& r : kGolden)
            if (c.name == r.name) row = &r;
        ASSERT_NE(row, nullptr) << c.name << " has no pinned hash";
        EXPECT_EQ(ha, row->blocks512) << c.name << " (blocks of 512)";
        EXPECT_EQ(hb, row->oddBlocks) << c.name << " (odd blocks)";
    }
    if (regenerate) GTEST_SKIP() << "printed the checksums; nothing compared";
}

// The pinned renders are not trivial: every case makes sound, and the
// cases differ from one another.
TEST(GoldenChecksum, CasesAreDistinctAndAudible)
{
    const std::vector<float> input = testSignal(3 * 44100);
    std::vector<uint64_t> seen;
    for (const EngineCase& c : allCases()) {
        std::vector<float> out = renderCase<DelayEngine>(c, input, {512});
        double energy = 0.0;
        for (float s : out)
            energy += (double)s * s;
        EXPECT_GT(energy, 1.0) << c.name;
        uint64_t h = hashSamples(out);
        for (uint64_t other : seen)
            EXPECT_NE(h, other) << c.name;
        seen.push_back(h);
    }
}

} // namespace
} // namespace tyx::test
