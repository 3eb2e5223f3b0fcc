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
    {"factory0", 0x8ec71e3a5c9b1955ull, 0x709dd4230a3c833eull},
    {"factory1", 0xe34e40656dd0ce92ull, 0xd37d1a0ca01458a0ull},
    {"factory2", 0x2e6a87141ece632aull, 0xad6aad67286bd4fbull},
    {"factory3", 0x273a3a51c1041142ull, 0xfea8ce15534eee7aull},
    {"factory4", 0x4fa6519f8c88543aull, 0x0e0370424a9b2d2aull},
    {"factory5", 0x27e54aaa69ab2267ull, 0xf36ec2d86a7b424dull},
    {"factory6", 0x8cffc8c7a537e8ccull, 0x13bfe6ee154e5c6full},
    {"factory7", 0xf51d01ac0432ac70ull, 0x59083cce91eb07d8ull},
    {"factory8", 0x53fa230fea301db2ull, 0xffeff6190d4269e4ull},
    {"factory9", 0x8e5b6e7efc712f0cull, 0x014159b28895c628ull},
    {"factory10", 0x04aeaea5bb98ac4eull, 0x83407c1d00541e02ull},
    {"factory11", 0xc6c351c89cf1ee8bull, 0x814f3bd3b0d621bbull},
    {"factory12", 0xc055379cd9f87d5dull, 0xfba977944dbd97acull},
    {"factory13", 0x4339e294836becb4ull, 0x42abf1d5b582621aull},
    {"factory14", 0xb5d77f6f18c33d71ull, 0x6a885292e0a439c6ull},
    {"factory15", 0x06679ecd66aca9caull, 0x8045ff10ac9f4974ull},
    {"factory16", 0xa22512f2e9389736ull, 0xd457f94f67064079ull},
    {"fullDepthSine", 0x9a60c301f29b3325ull, 0x71cd061d22125311ull},
    {"fullDepthBlend", 0x7b58f0f8e1338085ull, 0x858a1a549863f97full},
    {"square", 0x11b164b4c9982206ull, 0x920a255ab01d2205ull},
    {"doubler", 0x3a5faa8378e6bb70ull, 0x9bc1a3be407bc40dull},
    {"feedback1", 0xe5bc32ddb80ffde8ull, 0x9ca68b28c815ed2eull},
    {"feedback1Inverted", 0x3175cfa08842999dull, 0x97775a824937d915ull},
    {"infiniteRepeat", 0x05082c3f97dd1411ull, 0x1be1e98f30c327cbull},
    {"everything", 0x9e029a1c31958c32ull, 0x8e7bdfbe611c457aull},
    {"clockHold", 0x4df39e50706faaf5ull, 0x08bc6a841de1870full},
    {"depthCollapse", 0x8447843825241b1bull, 0x2f1d5607b2f1a040ull},
    {"zeroDelay", 0x960bc5ad6faba785ull, 0x77cf4a15e7ef3477ull}, // DlyTime set under the hold applies on release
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
