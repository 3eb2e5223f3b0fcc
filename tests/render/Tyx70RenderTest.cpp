// End to end: tyx70-render loads the Tyx70.so built beside it, through its
// real entry point, and renders a click-like burst with the plug-in's start-up
// settings, which put one echo 2000 ms after the dry sound.
#include "AudioFile.h"
#include "BoundedChild.h"
#include "ScopedEnvironment.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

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

// 1 s: 50 ms of a pattern at 0.1 s, then silence.
AudioBuffer burst()
{
    AudioBuffer signal(kRate, 2, (size_t)kRate);
    const AudioBuffer pattern = patternSignal(kRate, 2, (size_t)(0.05 * kRate));
    for (size_t c = 0; c < 2; ++c)
        std::copy(pattern.channels[c].begin(), pattern.channels[c].end(),
                  signal.channels[c].begin() + (long)(0.1 * kRate));
    return signal;
}

std::string writeBurst(const TempFolder& scratch)
{
    std::string error;
    const std::string input = scratch / "burst.wav";
    EXPECT_TRUE(AudioFile::save(input, burst(), AudioFile::SampleFormat::Float, error)) << error;
    return input;
}

// Renders the burst through Tyx70 with args and the default 4 s tail.
AudioBuffer renderBurst(const TempFolder& scratch, const std::vector<std::string>& args)
{
    const std::string output = scratch / "out.wav";
    std::vector<std::string> all = {"--quiet"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {writeBurst(scratch), output});
    const ToolRun run = runRender(all, scratch);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, ""); // Tyx70 says it receives MIDI: no warning
    AudioBuffer rendered;
    std::string error;
    EXPECT_TRUE(AudioFile::read(output, rendered, error)) << error;
    EXPECT_EQ(rendered.frames(), (size_t)(5 * kRate));
    return rendered;
}

size_t differingSamples(const AudioBuffer& a, const AudioBuffer& b)
{
    size_t differing = 0;
    for (size_t c = 0; c < std::min(a.channelCount(), b.channelCount()); ++c)
        for (size_t n = 0; n < std::min(a.frames(), b.frames()); ++n)
            differing += a.channels[c][n] != b.channels[c][n];
    return differing;
}

TEST(Tyx70Render, DefaultSettingsGiveOneEchoTwoSecondsLater)
{
    TempFolder scratch;
    std::string error;
    const std::string input = writeBurst(scratch), output = scratch / "out.wav";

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

// Any factory program from the bank the repository ships; a preset holding
// the same record sounds exactly the same.
TEST(Tyx70Render, FactoryProgramsFromTheShippedBank)
{
    TempFolder scratch;
    const AudioBuffer init = renderBurst(scratch, {"--bank", FACTORY_BANK, "--program", "0"});
    const AudioBuffer wow = renderBurst(scratch, {"--bank", FACTORY_BANK, "--program", "wow tape"});
    EXPECT_GT(differingSamples(init, wow), (size_t)kRate) << "wow tape sounds like *init";
    EXPECT_EQ(differingSamples(init, renderBurst(scratch, {})), 0u) << "program 0 is the start-up sound";

    const std::string bank = readFile(FACTORY_BANK);
    ASSERT_EQ(bank.size(), 1637u);
    const std::string preset = scratch / "wow.tyx";
    writeFile(preset, bank.substr(0, 4) + '!' + bank.substr(5 + 6 * 96, 96)); // record 6, "wow tape"
    EXPECT_EQ(differingSamples(wow, renderBurst(scratch, {"--preset", preset})), 0u);
}

// Controller 109 drives Fbck: at 127 (1.0) the echo two seconds after the
// burst comes round again two seconds later; without it the tail is silent.
TEST(Tyx70Render, FeedbackByControlChangeMakesTheEchoesLast)
{
    TempFolder scratch;
    const AudioBuffer plain = renderBurst(scratch, {});
    const AudioBuffer fed = renderBurst(scratch, {"--cc", "0:109:127"});
    const double dry = energyBetween(plain, 0.09, 0.2);
    EXPECT_GT(energyBetween(fed, 4.05, 4.3), 0.01 * dry);
    EXPECT_LT(energyBetween(plain, 4.05, 5.0), 1e-6 * dry);
    EXPECT_GT(energyBetween(fed, 4.05, 5.0), 1e4 * energyBetween(plain, 4.05, 5.0));

    // Controller 106 drives nothing in the default map; channel 16 acts like channel 1.
    EXPECT_EQ(differingSamples(plain, renderBurst(scratch, {"--cc", "0:106:127"})), 0u);
    EXPECT_EQ(differingSamples(fed, renderBurst(scratch, {"--cc", "0:109:127:16"})), 0u);
}

} // namespace

// A FIFO recorded as the default bank: the plug-in that tyx70-render loads
// reads it while it is created (its editor does), and used to wait there
// for a writer for ever. It is refused with the bank message (on standard
// error: no zenity on PATH) and the factory bank stays. A plug-in built
// without its editor has no default bank and never looks at it.
TEST(Tyx70Render, AFifoAsTheDefaultBankDoesNotHangTheRenderer)
{
    TempFolder scratch;
    const std::filesystem::path folder = std::filesystem::path(scratch.path()) / "Tyx-auralworks";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::mkfifo((scratch / "fifo.tyb").c_str(), 0600), 0);
    writeFile((folder / "Tyx70.settings").string(),
              "[SOFTWARE\\Tyx-auralworks\\Tyx70]\ndefbankdir=str:" + scratch.path() + "/\ndefbankfile=str:fifo.tyb\n");
    tyx::test::ScopedEnvironment config("XDG_CONFIG_HOME", scratch.path());
    tyx::test::ScopedEnvironment path("PATH", scratch.path());
    const int status = tyx::test::runInChild([&] {
        const ToolRun list = runRender({"--list"}, scratch);
        if (!list.exited || list.status != 0) return 10;
        if ((list.err.find("Invalid file format!") != std::string::npos) != TYX_WITH_EDITOR) return 11;
        return list.out.find("*init") != std::string::npos ? 0 : 12;
    });
    EXPECT_EQ(0, status) << (status == tyx::test::kHung ? "tyx70-render waited on the FIFO" : "");
}
