// The engine's maths (Maths.h): a fixed set of hard cases whose exact
// results lie within 1e-7 ulp of a midpoint between two floats (found by
// tyx70-mathsweep and rounded by MPFR; several of them the C library
// misrounds), special values, and the error bound on a strided sample of
// each domain against double precision. The exhaustive sweep over every
// float is the tool's job (docs/engine-maths-accuracy.md).
#include "Maths.h"
#include "RateCoefficients.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace tyx {
namespace {

enum class Fn {
    Sin,
    Pow03,
    Hundred,
    Milli,
    Exp,
    Exp2,
    Tan
};

float ours(Fn f, float x)
{
    switch (f) {
    case Fn::Sin: return maths::sin(x);
    case Fn::Pow03: return maths::pow03(x);
    case Fn::Hundred: return maths::pow(maths::kHundred, x);
    case Fn::Milli: return maths::pow(maths::kMilli, x);
    case Fn::Exp: return maths::exp(x);
    case Fn::Exp2: return maths::exp2(x);
    case Fn::Tan: return maths::tan(x);
    }
    return 0.0f;
}

// Within a few units of double's last place, as far from a float's
// midpoints as the bound below needs.
double reference(Fn f, float x)
{
    const double d = x;
    switch (f) {
    case Fn::Sin: return std::sin(d);
    case Fn::Pow03: return std::pow(d, (double)0.3f);
    case Fn::Hundred: return std::pow(100.0, d);
    case Fn::Milli: return std::pow((double)0.001f, d);
    case Fn::Exp: return std::exp(d);
    case Fn::Exp2: return std::exp2(d);
    case Fn::Tan: return std::tan(d);
    }
    return 0.0;
}

struct Case {
    Fn f;
    float x, exact;
};

const Case kHardCases[] = {
    {Fn::Sin, 0x1.9eab2ep-4f, 0x1.9df5f2p-4f},
    {Fn::Sin, 0x1.3e42p+1f, 0x1.37f8dep-1f},
    {Fn::Sin, 0x1.c5db48p-7f, 0x1.c5d79p-7f},
    {Fn::Sin, -0x1.8198aep-2f, -0x1.788c4ep-2f},
    {Fn::Sin, 0x1.921fb6p+1f, -0x1.777a5cp-24f}, // the float above pi, the phase's bound
    {Fn::Sin, -0x1.921fb6p+1f, 0x1.777a5cp-24f},
    {Fn::Sin, 0x1.921fb6p+0f, 0x1p+0f},
    {Fn::Pow03, 0x1.62c4ccp+3f, 0x1.076b7ep+1f},
    {Fn::Pow03, 0x1.4d89bcp-115f, 0x1.87f22ap-35f},
    {Fn::Pow03, 0x1.e6b1bep-52f, 0x1.9998cep-16f},
    {Fn::Pow03, 0x1.de996p-69f, 0x1.7c3fcap-21f},
    {Fn::Pow03, 0x1.bfd358p-100f, 0x1.2ec2ep-30f},
    {Fn::Pow03, 0x1p-149f, 0x1.3b2c2ep-45f}, // the smallest subnormal
    {Fn::Pow03, 16.0f, 0x1.26111ap+1f},
    {Fn::Hundred, 0x1.15f2ccp-24f, 0x1.000004p+0f},
    {Fn::Hundred, 0x1.dedf1ap-5f, 0x1.4f152ap+0f},
    {Fn::Hundred, 0x1.435abap-11f, 0x1.00ba66p+0f},
    {Fn::Hundred, 1.0f, 100.0f},
    {Fn::Hundred, 0.5f, 10.0f},
    {Fn::Milli, -0x1.81ee7ap-12f, 0x1.00a6d4p+0f},
    {Fn::Milli, -0x1.3ee8f4p-10f, 0x1.02291p+0f},
    {Fn::Exp, -0x1.44cb78p-3f, 0x1.b4e9a6p-1f},
    {Fn::Exp, -0x1.8cbb36p-12f, 0x1.ffce6ap-1f},
    {Fn::Exp, -0x1.e4854cp-11f, 0x1.ff86ecp-1f},
    {Fn::Exp, -0x1.8p-24f, 0x1.fffffep-1f},
    {Fn::Exp2, -0x1.3e53bcp-3f, 0x1.cbb4acp-1f},
    {Fn::Exp2, -0x1.595aep-14f, 0x1.fff884p-1f},
    {Fn::Tan, 0x1.284c42p-1f, 0x1.4e802ep-1f},
    {Fn::Tan, 0x1.dca66ep-2f, 0x1.012c46p-1f},
    {Fn::Tan, 0x1.3b86aap-2f, 0x1.45e802p-2f},
    {Fn::Tan, 0x1.0a0afp+0f, 0x1.b35b46p+0f},
    {Fn::Tan, 0x1.4eeffap+0f, 0x1.dc77c8p+1f},
};

uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }

TEST(Maths, HardCasesAreCorrectlyRounded)
{
    for (const Case& c : kHardCases)
        EXPECT_EQ(bits(ours(c.f, c.x)), bits(c.exact)) << "function " << (int)c.f << " at " << std::hexfloat << c.x;
}

TEST(Maths, SpecialValues)
{
    EXPECT_EQ(bits(maths::sin(0.0f)), bits(0.0f));
    EXPECT_EQ(bits(maths::sin(-0.0f)), bits(-0.0f));
    EXPECT_EQ(maths::sin(1e-30f), 1e-30f);
    EXPECT_EQ(maths::sin(-0x1p-149f), -0x1p-149f);
    EXPECT_EQ(bits(maths::pow03(0.0f)), bits(0.0f));
    EXPECT_EQ(bits(maths::pow03(-0.0f)), bits(0.0f));
    EXPECT_EQ(maths::pow03(1.0f), 1.0f);
    EXPECT_EQ(maths::pow03(INFINITY), INFINITY);
    EXPECT_EQ(maths::pow03(NAN), 0.0f); // never NaN out
    EXPECT_EQ(maths::exp(0.0f), 1.0f);
    EXPECT_EQ(maths::exp2(-3.0f), 0.125f);
    EXPECT_EQ(maths::exp2(10.0f), 1024.0f);
    EXPECT_EQ(maths::pow(maths::kHundred, 0.0f), 1.0f);
    EXPECT_EQ(bits(maths::tan(0.0f)), bits(0.0f));
    EXPECT_EQ(maths::tan(-0.5f), -maths::tan(0.5f));
}

// Every `count`-th float from `from` to `to`.
template <class F> void forSample(float from, float to, uint32_t count, F f)
{
    const auto ord = [](float x) {
        const int64_t b = std::bit_cast<int32_t>(x);
        return b < 0 ? -(b & 0x7fffffff) - 1 : b;
    };
    const int64_t first = ord(from), last = ord(to);
    const int64_t step = (last - first) / count + 1;
    for (int64_t n = first; n <= last; n += step)
        f(n < 0 ? std::bit_cast<float>((uint32_t)(-(n + 1)) | 0x80000000u) : std::bit_cast<float>((uint32_t)n));
}

// A correctly rounded result is at most 0.5 ulp off; the library keeps
// within 0.5 ulp and a tiny bit on every float of its domains.
TEST(Maths, ErrorBoundOnASampleOfEachDomain)
{
    struct Domain {
        Fn f;
        float from, to;
    };
    const Domain domains[] = {
        {Fn::Sin, -kPi, kPi},   {Fn::Pow03, 0.0f, 16.0f}, {Fn::Hundred, 0.0f, 1.0f}, {Fn::Milli, -0.004f, -1e-4f},
        {Fn::Exp, -6.0f, 0.0f}, {Fn::Exp2, -1.0f, 1.0f},  {Fn::Tan, 0.0625f, 1.5f},
    };
    for (const Domain& d : domains) {
        double worst = 0.0;
        float worstAt = 0.0f;
        forSample(d.from, d.to, 200000, [&](float x) {
            const double r = reference(d.f, x);
            const double a = std::fabs(r);
            const double ulp = std::ldexp(1.0, (a >= 0x1p-126 ? std::ilogb(a) : -126) - 23);
            const double error = std::fabs((double)ours(d.f, x) - r) / ulp;
            if (error > worst) {
                worst = error;
                worstAt = x;
            }
        });
        EXPECT_LE(worst, 0.5 + 1e-6) << "function " << (int)d.f << " at " << std::hexfloat << worstAt;
    }
}

// What the engine's clock-factor bound relies on: u^0.3 is at most
// max(1, u) (so |m| <= 1 + u), and sin is odd to the bit.
TEST(Maths, PropertiesTheEngineUses)
{
    forSample(0.0f, 16.0f, 100000, [](float u) { EXPECT_LE(maths::pow03(u), u > 1.0f ? u : 1.0f) << u; });
    forSample(0.0f, kPi, 100000, [](float x) { EXPECT_EQ(bits(maths::sin(-x)), bits(-maths::sin(x))) << x; });
}

} // namespace
} // namespace tyx
