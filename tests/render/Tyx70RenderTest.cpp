// End to end: tyx70-render loads the Tyx70.so built beside it, through its
// real entry point, and renders a click-like burst with the plug-in's start-up
// settings, which put one echo 2000 ms after the dry sound.
#include "AudioFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kRate = 44100.0;

double energyBetween(const AudioBuffer& signal, double from, double to)
{
    double energy = 0.0;
    for (const auto& channel : signal.channels)
        for (size_t n = (size_t)(from * kRate); n < (size_t)(to * kRate) && n < channel.size(); ++n)
            energy += (double)channel[n] * channel[n];
    return energy;
}

TEST(Tyx70Render, DefaultSettingsGiveOneEchoTwoSecondsLater)
{
    ScratchDir scratch;
    AudioBuffer burst(kRate, 2, (size_t)kRate); // 1 s: 50 ms of a pattern at 0.1 s, then silence
    const AudioBuffer pattern = patternSignal(kRate, 2, (size_t)(0.05 * kRate));
    for (size_t c = 0; c < 2; ++c)
        std::copy(pattern.channels[c].begin(), pattern.channels[c].end(),
                  burst.channels[c].begin() + (long)(0.1 * kRate));
    std::string error;
    const std::string input = scratch.path("burst.wav"), output = scratch.path("out.wav");
    ASSERT_TRUE(AudioFile::save(input, burst, AudioFile::SampleFormat::Float, error)) << error;

    ASSERT_TRUE(std::filesystem::exists(TYX70_PLUGIN)) << TYX70_PLUGIN << " is missing: build the Tyx70 target";
    // No --plugin: the default is Tyx70.so in the executable's folder.
    const ToolRun run = runRender({"--quiet", input, output}, scratch);
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.status, 0) << run.err; // non-zero also when any output sample was not finite

    AudioBuffer rendered;
    ASSERT_TRUE(AudioFile::read(output, rendered, error)) << error;
    ASSERT_EQ(rendered.channelCount(), 2u);
    ASSERT_EQ(rendered.frames(), (size_t)(5 * kRate)); // 1 s and the default 4 s tail
    for (const auto& channel : rendered.channels)
        for (float sample : channel)
            ASSERT_TRUE(std::isfinite(sample));

    const double dry = energyBetween(rendered, 0.09, 0.2);
    const double between = energyBetween(rendered, 0.4, 1.9);
    const double echo = energyBetween(rendered, 2.05, 2.3);
    EXPECT_GT(dry, 1.0);
    EXPECT_GT(echo, 0.01 * dry);
    EXPECT_LT(between, 0.01 * echo);

    const ToolRun list = runRender({"--list"}, scratch);
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("parameters: 36"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("Dly<>Clk"), std::string::npos) << list.out;
}

} // namespace
