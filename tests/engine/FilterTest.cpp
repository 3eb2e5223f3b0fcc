// The input band-limit filter (corners by rate and doubler, -6 dB at the
// corner, unity gain at DC) and the hi-cut in the feedback path.
#include "BandLimitFilter.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace tyx::test {
namespace {

struct CornerCase {
    const char* name;
    float rate;
    bool doubled;
    float corner; // Hz
};

class BandLimitCorner : public ::testing::TestWithParam<CornerCase> {};

// The corner chosen, and the level of a sine at that corner relative to a
// low one through the zero-delay wet path: the cascade is -6 dB there.
TEST_P(BandLimitCorner, CornerAndItsLevel)
{
    const CornerCase& c = GetParam();
    DelayEngine engine;
    setUp(engine, {{kDlyTime, 0.0f}, {kMix, 1.0f}, {kDlyx2, c.doubled ? kOn : kOff}}, c.rate);
    EXPECT_NEAR(engine.bandLimitCorner(), c.corner, 0.01f) << c.name;

    auto level = [&](float frequency) {
        setUp(engine, {{kDlyTime, 0.0f}, {kMix, 1.0f}, {kDlyx2, c.doubled ? kOn : kOff}}, c.rate);
        const int frames = (int)c.rate / 2;
        std::vector<float> out = run(engine, sine(frames, frequency, 0.01f, c.rate));
        return rms(out, frames / 2, frames);
    };
    float ratio = level(c.corner) / level(c.corner / 40.0f);
    EXPECT_NEAR(20.0f * std::log10(ratio), -6.02f, 0.3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Filters, BandLimitCorner,
                         ::testing::Values(CornerCase{"r44100", 44100.0f, false, 14000.0f},
                                           CornerCase{"r44100doubled", 44100.0f, true, 6000.0f},
                                           CornerCase{"r22050", 22050.0f, false, 7000.0f},
                                           CornerCase{"r22050doubled", 22050.0f, true, 3000.0f},
                                           CornerCase{"r96000", 96000.0f, false, 14000.0f},
                                           CornerCase{"r96000doubled", 96000.0f, true, 6000.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Between 28000 and 30000 Hz the two callers disagree: the Dlyx2 switch
// picks the full corner, a rate change the scaled one; the last one wins.
TEST(Filters, ThresholdsOfSwitchAndRateChange)
{
    DelayEngine engine;
    engine.setParameter(kDlyx2, kOff);
    engine.resume(29000.0f);
    EXPECT_NEAR(engine.bandLimitCorner(), 29000.0f * 14.0f / 44.1f, 0.01f); // about 9206 Hz
    engine.setParameter(kDlyx2, kOn);
    settle(engine);
    EXPECT_EQ(engine.bandLimitCorner(), 6000.0f);
    engine.setParameter(kDlyx2, kOff);
    settle(engine);
    EXPECT_EQ(engine.bandLimitCorner(), 14000.0f);
    engine.resume(44100.0f);
    engine.setParameter(kDlyx2, kOn);
    engine.resume(29000.0f);
    EXPECT_NEAR(engine.bandLimitCorner(), 29000.0f * 6.0f / 44.1f, 0.01f); // about 3946 Hz
}

// A constant passes with gain 1 (after the limiter's known gain).
TEST(Filters, UnityGainAtDc)
{
    for (bool doubled : {false, true}) {
        DelayEngine engine;
        setUp(engine, {{kDlyTime, 0.0f}, {kMix, 1.0f}, {kDlyx2, doubled ? kOn : kOff}});
        std::vector<float> out = run(engine, std::vector<float>(4000, 0.004f));
        EXPECT_NEAR(out.back(), 0.004f * (1.0f - 0.25f * 0.004f), 1e-8f) << doubled;
    }
}

// Treble share of a stretch of output: RMS of the first difference over RMS.
float brightness(const std::vector<float>& x, int begin, int end)
{
    double d = 0.0, s = 0.0;
    for (int i = begin + 1; i < end; ++i) {
        d += (double)(x[i] - x[i - 1]) * (x[i] - x[i - 1]);
        s += (double)x[i] * x[i];
    }
    return (float)std::sqrt(d / s);
}

// HiCut darkens the repeats only: the first echo is the same with and
// without it, the later ones lose treble.
TEST(Filters, HiCutDarkensOnlyTheRepeats)
{
    std::vector<float> burst(44100, 0.0f);
    uint32_t state = 7;
    for (int i = 0; i < 441; ++i) {
        state = state * 1664525u + 1013904223u;
        burst[i] = (float)((double)state / 2147483648.0 - 1.0) * 0.5f;
    }
    std::vector<float> out[2];
    for (int on = 0; on < 2; ++on) {
        DelayEngine engine;
        setUp(engine, {{kDlyTime, 0.05f}, {kFbck, 0.9f}, {kMix, 1.0f}, {kHiCut, on ? kOn : kOff}});
        out[on] = run(engine, burst);
    }
    const int echo = 7056; // 160 ms
    EXPECT_EQ(0, std::memcmp(&out[0][echo - 100], &out[1][echo - 100], 700 * sizeof(float)));
    float plainThird = brightness(out[0], 3 * echo - 50, 3 * echo + 500);
    float cutThird = brightness(out[1], 3 * echo - 50, 3 * echo + 500);
    EXPECT_LT(cutThird, 0.7f * plainThird);
    float cutSecond = brightness(out[1], 2 * echo - 50, 2 * echo + 500);
    EXPECT_LT(cutThird, cutSecond) << "each repeat darker than the one before";
}

// The flush with its test ahead returns the full flush's bits in both
// lanes, for every pair of values on either side of the test's bound
// (2^-34), zeros of both signs, denormals, a quiet NaN and infinities.
TEST(FlushTested, SameBitsAsTheFullFlush)
{
    const float bound = 0x1p-34f;
    const float values[] = {0.0f,
                            -0.0f,
                            1e-40f,
                            -1e-40f,
                            1e-30f,
                            -1e-30f,
                            bound,
                            -bound,
                            std::nextafter(bound, 0.0f),
                            -std::nextafter(bound, 0.0f),
                            1.5f * bound,
                            1e-10f,
                            1.0f,
                            -3.5f,
                            1e30f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (float left : values) {
        for (float right : values) {
            float tested[2], full[2];
            flushTested(Stereo::pair(left, right)).store(tested);
            flush(Stereo::pair(left, right)).store(full);
            EXPECT_EQ(std::memcmp(tested, full, sizeof tested), 0) << left << ", " << right;
        }
    }
}

// A chunk's pass (both sections side by side, the second a frame behind)
// against the sections frame by frame: the same output and state bits for
// every chunk length from one frame up, from a state that has run, with a
// signal that passes through the flush's range (tiny values and silence)
// as well as loud ones.
TEST(BandLimitFilterRun, SameBitsAsFrameByFrame)
{
    const auto coefficients = BandLimitFilter::Coefficients::forCorner(14000.0f, 44100.0f);
    std::vector<float> x(2 * 600);
    uint32_t noise = 12345;
    for (size_t i = 0; i < x.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        const float v = (float)(int32_t)noise / 2147483648.0f;
        x[i] = i < 400 ? v : (i < 800 ? v * 1e-30f : 0.0f); // loud, tiny, silent
    }
    for (int n : {1, 2, 3, 4, 5, 16, 127, 128}) {
        for (int start = 0; start + n <= 600; start += 37) {
            BandLimitFilter::State chunked, framed;
            for (int k = 0; k < start; ++k) // the same history for both
                BandLimitFilter::process(coefficients, framed.first, framed.second, Stereo::load(&x[2 * k]));
            chunked = framed;
            std::vector<float> z(2 * n), expected(2 * n);
            BandLimitFilter::run(coefficients, chunked, &x[2 * start], z.data(), n);
            for (int k = 0; k < n; ++k)
                BandLimitFilter::process(coefficients, framed.first, framed.second, Stereo::load(&x[2 * (start + k)]))
                    .store(&expected[2 * k]);
            ASSERT_EQ(std::memcmp(z.data(), expected.data(), z.size() * sizeof(float)), 0)
                << n << " frames from " << start;
            const BandLimitFilter::Section* sections[2][2] = {{&chunked.first, &framed.first},
                                                              {&chunked.second, &framed.second}};
            for (auto& pair : sections) {
                float a[8], b[8];
                for (int h = 0; h < 4; ++h) {
                    const Stereo* sa = &pair[0]->x1 + h;
                    const Stereo* sb = &pair[1]->x1 + h;
                    sa->store(&a[2 * h]);
                    sb->store(&b[2 * h]);
                }
                ASSERT_EQ(std::memcmp(a, b, sizeof a), 0) << n << " frames from " << start;
            }
        }
    }
}

} // namespace
} // namespace tyx::test
