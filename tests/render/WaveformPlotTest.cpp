// The waveform plot of --plot and of the demo, compared pixel for pixel with
// golden/waveform-plot.png (and its decibel view, golden/waveform-plot-db.png):
// the layout, the time axis in seconds, the level scale, the channel names and
// the legend, and that the same signals always give the same picture. After a deliberate change of the plot, regenerate
// it with
//     TYX_REGENERATE_WAVEFORM_PLOT=1 ./render_tests --gtest_filter='WaveformPlot*' (GoldenRegeneration.h)
// look at it, and commit it with the change. A mismatch leaves the picture
// drawn next to the test binary (waveform-plot.actual.png).
#include "GoldenRegeneration.h"
#include "WaveformPlot.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// A stereo phrase and its echo without any maths library call, so that the
// samples are the same on every machine: square bursts that decay, and an
// output of 0.6 times the input plus 0.4 times the input 0.3 s earlier.
void makeSignals(AudioBuffer& input, AudioBuffer& output)
{
    const double rate = 8000.0;
    const size_t frames = 20000; // 2.5 s
    input = AudioBuffer(rate, 2, frames);
    output = AudioBuffer(rate, 2, frames);
    const size_t starts[] = {1600, 9600};
    for (size_t c = 0; c < 2; ++c)
        for (size_t start : starts) {
            float level = c == 0 ? 0.8f : 0.5f;
            for (size_t n = start; n < start + 2400; ++n, level *= 0.999f)
                input.channels[c][n] = ((n / 20) % 2 ? level : -level);
        }
    const size_t delay = 2400;
    for (size_t c = 0; c < 2; ++c)
        for (size_t n = 0; n < frames; ++n)
            output.channels[c][n] =
                0.6f * input.channels[c][n] + (n >= delay ? 0.4f * input.channels[c][n - delay] : 0.0f);
}

// A title takes a row of its own above the panels; without one the picture
// is the golden one above.
TEST(WaveformPlotTest, ATitleIsWrittenAboveThePanels)
{
    AudioBuffer input, output;
    makeSignals(input, output);
    WaveformPlot plain(1200, 480), titled(1200, 480);
    plain.draw(input, output);
    titled.setTitle("Quellon Tyx70 - wow tape DlyTime=800ms");
    titled.draw(input, output);
    // The ink of the topmost rows: the legend in both, the title only in one.
    auto inkInTopRows = [](const WaveformPlot& plot, int rows, int right) {
        size_t ink = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < right; ++x)
                ink += plot.pixels()[((size_t)y * (size_t)plot.width() + (size_t)x) * 3] < 128;
        return ink;
    };
    EXPECT_EQ(inkInTopRows(plain, 10, 600), 0u);
    EXPECT_GT(inkInTopRows(titled, 10, 600), 50u);
    EXPECT_NE(plain.pixels(), titled.pixels());
}

// The plot against its golden picture; a mismatch leaves the picture drawn
// next to the test binary.
void expectGolden(const WaveformPlot& plot, const std::string& name)
{
    const std::string golden = std::string(TYX_RENDER_GOLDEN_DIR) + "/" + name + ".png";
    std::string error;
    if (tyx::test::regeneratingGolden("TYX_REGENERATE_WAVEFORM_PLOT")) {
        ASSERT_TRUE(plot.save(golden, error)) << error;
        GTEST_SKIP() << "wrote " << golden;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* expected = stbi_load(golden.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(expected, nullptr) << golden;
    ASSERT_EQ(width, plot.width());
    ASSERT_EQ(height, plot.height());
    size_t differing = 0;
    for (size_t i = 0; i < plot.pixels().size(); ++i)
        differing += plot.pixels()[i] != expected[i];
    stbi_image_free(expected);
    const std::string actual = name + ".actual.png";
    if (differing != 0) plot.save(actual, error);
    EXPECT_EQ(differing, 0u) << "see " << actual;
}

TEST(WaveformPlotTest, DrawsTheGoldenPicture)
{
    AudioBuffer input, output;
    makeSignals(input, output);
    WaveformPlot plot(1200, 480);
    plot.draw(input, output);
    expectGolden(plot, "waveform-plot");
}

TEST(WaveformPlotTest, DrawsTheGoldenDecibelPicture)
{
    AudioBuffer input, output;
    makeSignals(input, output);
    WaveformPlot plot(1200, 480);
    plot.setLevelScale(WaveformPlot::LevelScale::Decibels);
    plot.draw(input, output);
    expectGolden(plot, "waveform-plot-db");
}

// In the decibel view a signal that halves at every step draws an envelope
// that falls by the same height at every step (6.02 dB of 60 dB: a tenth of
// the panel), and one below -60 dB draws nothing.
TEST(WaveformPlotTest, TheDecibelViewDrawsTheEnvelopeOnALogScale)
{
    const float levels[] = {1.0f, 0.5f, 0.25f, 0.125f, 0.0003f};
    const size_t segment = 1000;
    AudioBuffer silence(8000.0, 1, 5 * segment), output(8000.0, 1, 5 * segment);
    for (size_t n = 0; n < output.frames(); ++n)
        output.channels[0][n] = n % 2 ? levels[n / segment] : -levels[n / segment];
    WaveformPlot plot(200, 100); // too small for text: the panel fills the picture but a border
    plot.setLevelScale(WaveformPlot::LevelScale::Decibels);
    plot.draw(silence, output);

    // The topmost row of output colour in a column, or -1.
    auto envelopeTop = [&](int x) {
        for (int y = 0; y < plot.height(); ++y) {
            const uint8_t* pixel = &plot.pixels()[((size_t)y * (size_t)plot.width() + (size_t)x) * 3];
            if (pixel[2] > pixel[0] + 60) return y;
        }
        return -1;
    };
    std::vector<int> tops;
    for (size_t k = 0; k < 5; ++k)
        tops.push_back(envelopeTop(1 + (int)((2 * k + 1) * 198 / 10)));
    const double stepPixels = 20.0 * std::log10(2.0) / 60.0 * (plot.height() - 3);
    EXPECT_LE(tops[0], 2) << "full scale reaches the top";
    for (size_t k = 1; k < 4; ++k)
        EXPECT_NEAR(tops[k] - tops[k - 1], stepPixels, 1.0) << "step " << k;
    EXPECT_EQ(tops[4], -1) << "-70 dB is below the floor";
}

// The picture depends on the signals alone: drawing again, or into a plot
// that drew something else first, gives the same pixels.
TEST(WaveformPlotTest, TheSameSignalsGiveTheSamePicture)
{
    AudioBuffer input, output;
    makeSignals(input, output);
    WaveformPlot first(640, 200), second(640, 200);
    first.draw(input, output);
    second.draw(output, input);
    second.draw(input, output);
    EXPECT_EQ(first.pixels(), second.pixels());
}

} // namespace
