// The host library driven directly: the block loop, the transport, channel
// mapping and parameter lookup, against the fixture plug-in.
#include "Benchmark.h"
#include "DemoSignal.h"
#include "FixtureLog.h"
#include "Host.h"
#include "Renderer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The frames before this one are silent in the output, and input in the last 64 frames of a render
// without a tail doesn't come out.
constexpr size_t kFixtureDelay = 64; // frames, the fixture's fixed delay

// A failed render leaves log null, so a test checks it before reading any log entry.
struct Rendered {
    AudioBuffer output;
    std::unique_ptr<FixtureLog> log; // copied after effClose, before the binary goes
};

// Runs one complete host session: load, assign parameters, start, render, close, copy the log. A
// failed step is recorded as a test failure and the result comes back with a null log, since a
// helper that returns a value can't use ASSERT.
Rendered renderThrough(const char* plugin, const AudioBuffer& input, int blockSize, size_t tailFrames,
                       double tempo = 120.0, const std::vector<ParameterAssignment>& assignments = {})
{
    Rendered rendered;
    Host host;
    std::string error;
    // Short-circuiting keeps the message of the first step that failed. The assignments go in
    // before start, so the values are in place before the first block.
    if (!host.load(plugin, error) || !host.apply(assignments, error) ||
        !host.start(input.sampleRate, blockSize, tempo, error)) {
        ADD_FAILURE() << error;
        return rendered;
    }
    Renderer renderer(host.effect(), host.callback(), blockSize);
    rendered.output = renderer.render(renderer.feedFor(input, tailFrames), nullptr);
    // Closing comes before the copy, so that the log includes the suspend and close events which
    // the lifecycle test expects. The loader still resolves symbols afterwards, because host is in
    // scope until the return.
    host.close();
    auto logOf = reinterpret_cast<FixtureLogFunction>(host.loader().symbol("fixtureLog"));
    rendered.log = std::make_unique<FixtureLog>(*logOf());
    return rendered;
}

// The fixture's output for a feed: gain times the feed, kFixtureDelay later.
float expectedSample(const std::vector<float>& feed, size_t n, float gain)
{
    // The first test also keeps the unsigned subtraction from wrapping. With a feed of 3000
    // frames, n = 63 gives 0, n = 64 gives gain * feed[0], n = 3063 gives the last frame and n =
    // 3064 gives 0 again.
    return n >= kFixtureDelay && n - kFixtureDelay < feed.size() ? gain * feed[n - kFixtureDelay] : 0.0f;
}

// Compares samples exactly, with no tolerance, and returns a count so that a broken render gives
// one failure instead of thousands. It doesn't notice a wrong length, so callers check that
// separately.
size_t countMismatches(const std::vector<float>& actual, const std::vector<float>& feed, float gain)
{
    size_t mismatches = 0;
    for (size_t n = 0; n < actual.size(); ++n)
        mismatches += actual[n] != expectedSample(feed, n, gain);
    return mismatches;
}

class BlockSizeTest : public ::testing::TestWithParam<int> {};

TEST_P(BlockSizeTest, KnownResultWithTailAndHostLifecycle)
{
    const int blockSize = GetParam();
    const AudioBuffer input = patternSignal(48000.0, 2, 3000);
    // A Gain of 0.25 is expected to halve the signal; the default of 0.5 passes it unchanged. The
    // tail of 500 frames is longer than the delay, so the whole input comes out.
    const Rendered rendered = renderThrough(FIXTURE_STEREO, input, blockSize, 500, 120.0, {{"Gain", 0.25f}});
    ASSERT_TRUE(rendered.log);

    ASSERT_EQ(rendered.output.channelCount(), 2u);
    ASSERT_EQ(rendered.output.frames(), 3500u);
    for (size_t c = 0; c < 2; ++c)
        EXPECT_EQ(countMismatches(rendered.output.channels[c], input.channels[c], 0.5f), 0u) << "channel " << c;

    const FixtureLog& log = *rendered.log;
    EXPECT_EQ(log.framesProcessed, 3500);
    // Rounds up, so a partial last block counts: with 512 frames a block, 3500 frames take 7
    // blocks, the last of 428.
    EXPECT_EQ(log.blockCount, (3500 + blockSize - 1) / blockSize);
    // The last block is left out because it may be short. The second bound keeps the index below
    // kMaxBlocks when small blocks make the count large.
    for (long long b = 0; b + 1 < log.blockCount && b < FixtureLog::kMaxBlocks; ++b)
        ASSERT_EQ(log.blocks[b].frames, blockSize) << "block " << b;

    // Rate and block size must arrive before the first effMainsChanged. That opcode appears twice,
    // and the values checked below tell resume from suspend.
    const int expectedOrder[] = {effOpen,         effSetSampleRate, effSetBlockSize,
                                 effMainsChanged, effMainsChanged,  effClose};
    ASSERT_EQ(log.eventCount, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(log.events[i].opcode, expectedOrder[i]) << "event " << i;
    EXPECT_EQ(log.events[1].opt, 48000.0f);
    EXPECT_EQ(log.events[2].value, blockSize);
    EXPECT_EQ(log.events[3].value, 1); // resume
    EXPECT_EQ(log.events[4].value, 0); // suspend
}

// One frame is the smallest block, 7 divides 3500 into exactly 500 blocks, 512 leaves a short last
// one, and 4096 is longer than the whole render.
INSTANTIATE_TEST_SUITE_P(RenderLibrary, BlockSizeTest, ::testing::Values(1, 7, 512, 4096));

TEST(RenderLibrary, TransportAndCallbackAnswersReachThePlugin)
{
    constexpr double kTempo = 90.0, kRate = 44100.0;
    const Rendered rendered = renderThrough(FIXTURE_STEREO, patternSignal(kRate, 2, 1000), 7, 0, kTempo);
    ASSERT_TRUE(rendered.log);
    const FixtureLog& log = *rendered.log;

    // Sums the frames of the blocks so far. Whole numbers of this size are exact in a double, so
    // the comparison needs no tolerance.
    double position = 0.0;
    for (long long b = 0; b < log.blockCount; ++b) {
        const FixtureLog::Block& block = log.blocks[b];
        ASSERT_EQ(block.samplePos, position) << "block " << b;
        EXPECT_EQ(block.sampleRate, kRate);
        EXPECT_EQ(block.tempo, kTempo);
        // Quarter notes are seconds times beats per second: at frame 7 that is 7 / 44100 * 90 /
        // 60, about 0.000238. The tolerance allows for a different order of operations.
        EXPECT_NEAR(block.ppqPos, position / kRate * kTempo / 60.0, 1e-12);
        for (int flag : {kVstTempoValid, kVstPpqPosValid, kVstTransportPlaying, kVstTimeSigValid})
            EXPECT_TRUE(block.flags & flag) << "flag " << flag;
        EXPECT_EQ(block.timeSigNumerator, 4);
        EXPECT_EQ(block.timeSigDenominator, 4);
        position += block.frames;
    }
    // Shows that the blocks cover the input exactly, 142 of 7 frames and one of 6. It would also
    // fail if no block had been logged and the loop had checked nothing.
    EXPECT_EQ(position, 1000.0);

    EXPECT_EQ(log.hostVersion, 2400);
    // In VST 2 a pin query answers 0 for a connected pin. Pins 0 and 1 exist on this stereo
    // plug-in; pin 2 is the first past the end.
    EXPECT_EQ(log.inputPin[0], 0);
    EXPECT_EQ(log.inputPin[1], 0);
    EXPECT_NE(log.inputPin[2], 0);
    EXPECT_EQ(log.outputPin[0], 0);
    EXPECT_EQ(log.outputPin[1], 0);
    EXPECT_NE(log.outputPin[2], 0);
    EXPECT_EQ(log.canDoTimeInfo, 1);
    EXPECT_EQ(log.canDoUnknown, 0);
    EXPECT_EQ(log.canDoMidi, 1); // plug-ins such as Tyx70 accept MIDI only from hosts that send it
    EXPECT_EQ(log.wantMidi, 1);
    EXPECT_EQ(log.hostSampleRate, 44100);
    EXPECT_EQ(log.hostBlockSize, 7);
}

struct ChannelCase {
    const char* plugin;
    size_t fileChannels;
    size_t outputChannels;
    bool expectMean; // the one plug-in input gets the mean of the file's channels
};

class ChannelMappingTest : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelMappingTest, FileChannelsFeedThePluginInputs)
{
    const ChannelCase& c = GetParam();
    const AudioBuffer input = patternSignal(44100.0, c.fileChannels, 2000);
    const Rendered rendered = renderThrough(c.plugin, input, 128, 100, 120.0, {{"Gain", 0.25f}});
    ASSERT_EQ(rendered.output.channelCount(), c.outputChannels);
    // Channel 0 is the reference for both outputs when a mono file is spread over two inputs. With
    // expectMean it is overwritten by the average of the two channels, which a plug-in with one
    // input should receive.
    std::vector<float> feed = input.channels[0];
    if (c.expectMean)
        for (size_t n = 0; n < feed.size(); ++n)
            feed[n] = (input.channels[0][n] + input.channels[1][n]) / 2.0f;
    for (size_t o = 0; o < c.outputChannels; ++o)
        EXPECT_EQ(countMismatches(rendered.output.channels[o], feed, 0.5f), 0u) << "output " << o;
}

// The last case has one channel on both sides, so nothing is spread or averaged.
INSTANTIATE_TEST_SUITE_P(RenderLibrary, ChannelMappingTest,
                         ::testing::Values(ChannelCase{FIXTURE_STEREO, 1, 2, false}, // mono feeds both
                                           ChannelCase{FIXTURE_MONO, 2, 1, true},
                                           ChannelCase{FIXTURE_MONO, 1, 1, false}));

// Pin 1 answers differently here than for the stereo fixture, so the reply must follow the
// plug-in's own channel count.
TEST(RenderLibrary, MonoPluginSeesOnePinOnEachSide)
{
    const Rendered rendered = renderThrough(FIXTURE_MONO, patternSignal(44100.0, 1, 100), 64, 0);
    ASSERT_TRUE(rendered.log);
    EXPECT_EQ(rendered.log->inputPin[0], 0);
    EXPECT_NE(rendered.log->inputPin[1], 0);
    EXPECT_EQ(rendered.log->outputPin[0], 0);
    EXPECT_NE(rendered.log->outputPin[1], 0);
}

// The message is a fragment of the expected error, compared only when index is negative.
struct NameCase {
    const char* name;
    int index; // -1: refused
    const char* message;
};

class ParameterNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ParameterNameTest, FindsByExactOrUnambiguousName)
{
    const NameCase& c = GetParam();
    Host host;
    std::string error;
    ASSERT_TRUE(host.load(FIXTURE_STEREO, error)) << error;
    // The host is loaded but not started: looking up a name needs no running plug-in.
    EXPECT_EQ(host.effect().findParameter(c.name, error), c.index);
    if (c.index < 0) {
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// An exact match wins over one that ignores case, so "Tone" and "TONE" find different parameters
// while "tone" fits both and is refused. Surrounding spaces are ignored, and "#5" addresses an
// index directly.
INSTANTIATE_TEST_SUITE_P(
    RenderLibrary, ParameterNameTest,
    ::testing::Values(NameCase{"Gain", 0, ""}, NameCase{"gain", 0, ""}, NameCase{" GAIN ", 0, ""},
                      NameCase{"Tone", 2, ""}, NameCase{"TONE", 3, ""}, NameCase{"tone", -1, "ambiguous"},
                      NameCase{"Volume", -1, "unknown parameter"}, NameCase{"#5", 5, ""},
                      NameCase{"#6", -1, "outside #0..#5"}, NameCase{"#x", -1, "unknown parameter"},
                      NameCase{"a parameter name far longer than the eight characters hosts promise", 4, ""}));

TEST(RenderLibrary, OneBadNameAmongAssignmentsChangesNothing)
{
    Host host;
    std::string error;
    ASSERT_TRUE(host.load(FIXTURE_STEREO, error)) << error;
    // The valid name comes first on purpose: code that set values while still looking up names
    // would leave Gain at 0.1 here.
    EXPECT_FALSE(host.apply({{"Gain", 0.1f}, {"Nope", 0.2f}}, error));
    EXPECT_EQ(host.effect().parameter(0), 0.5f);
    EXPECT_TRUE(host.apply({{"Gain", 0.1f}, {"Probe", 1.0f}}, error));
    EXPECT_EQ(host.effect().parameter(0), 0.1f);
    EXPECT_EQ(host.effect().parameter(1), 1.0f);
}

TEST(RenderLibrary, WarmUpRunsSilenceWithTheTransportStoppedThenStartsAtZero)
{
    Host host;
    std::string error;
    ASSERT_TRUE(host.load(FIXTURE_STEREO, error) && host.start(8000.0, 100, 120.0, error)) << error;
    Renderer renderer(host.effect(), host.callback(), 100);
    renderer.warmUp(0.05); // 400 frames: four blocks
    const AudioBuffer input = patternSignal(8000.0, 2, 300);
    const AudioBuffer output = renderer.render(renderer.feedFor(input, 0), nullptr);
    // The log is read in place, without a copy, which is valid while host keeps the plug-in
    // loaded.
    const auto* log = reinterpret_cast<FixtureLogFunction>(host.loader().symbol("fixtureLog"))();

    ASSERT_EQ(log->blockCount, 4 + 3);
    for (int b = 0; b < 4; ++b) {
        EXPECT_FALSE(log->blocks[b].flags & kVstTransportPlaying) << "warm-up block " << b;
        // The song position stands still during warm-up, so the real render can begin at 0.
        EXPECT_EQ(log->blocks[b].samplePos, 0.0);
    }
    for (int b = 4; b < 7; ++b) {
        EXPECT_TRUE(log->blocks[b].flags & kVstTransportPlaying) << "block " << b;
        EXPECT_EQ(log->blocks[b].samplePos, 100.0 * (b - 4));
    }
    // The warm-up fed silence: the delay line holds nothing of it.
    for (size_t n = 0; n < kFixtureDelay; ++n)
        ASSERT_EQ(output.channels[0][n], 0.0f);
    // Gain is still at its default, so the first input sample comes out unchanged, one delay after
    // the render starts.
    EXPECT_EQ(output.channels[0][kFixtureDelay], input.channels[0][0]);
}

TEST(RenderLibrary, BenchmarkCyclesOverAShortSourceInWholeBlocks)
{
    Host host;
    std::string error;
    ASSERT_TRUE(host.load(FIXTURE_STEREO, error) && host.start(44100.0, 512, 120.0, error)) << error;
    Renderer renderer(host.effect(), host.callback(), 512);
    // 100 frames: shorter than one block, so the source is repeated to fill one.
    const Benchmark::Result result = Benchmark::run(renderer, patternSignal(44100.0, 2, 100), 10000);
    EXPECT_EQ(result.frames, 10000u);
    EXPECT_GT(result.nanosecondsPerFrame, 0.0);
    EXPECT_GT(result.realTimeMultiple, 0.0);
    // The position counts frames rendered, not frames of the source, which is read 100 times over.
    EXPECT_EQ(renderer.position(), 10000.0);
    const auto* log = reinterpret_cast<FixtureLogFunction>(host.loader().symbol("fixtureLog"))();
    EXPECT_EQ(log->framesProcessed, 10000);
    EXPECT_EQ(log->blockCount, 20); // 19 full blocks and one of 272 frames
    EXPECT_EQ(log->blocks[19].frames, 10000 - 19 * 512);
}

TEST(RenderLibrary, DemoSignalIsDeterministicWithSpaceBetweenPhrases)
{
    const AudioBuffer first = DemoSignal::make(), second = DemoSignal::make();
    // Two separate calls must agree in every sample, which rules out any unseeded randomness.
    ASSERT_EQ(first.channels, second.channels);
    EXPECT_EQ(first.sampleRate, 44100.0);
    ASSERT_EQ(first.channelCount(), 2u);
    EXPECT_EQ(first.frames(), 8u * 44100u);

    // Largest magnitude in either channel over a half-open span of seconds, cut down to whole
    // frames.
    auto peakBetween = [&](double from, double to) {
        float peak = 0.0f;
        for (const auto& channel : first.channels)
            for (size_t n = (size_t)(from * 44100); n < (size_t)(to * 44100); ++n)
                peak = std::max(peak, std::fabs(channel[n]));
        return peak;
    };
    EXPECT_FLOAT_EQ(peakBetween(0.0, 8.0), 0.7f);
    EXPECT_GT(peakBetween(0.2, 1.5), 0.1f);  // the plucked phrase
    EXPECT_GT(peakBetween(2.4, 3.1), 0.1f);  // the drums
    EXPECT_GT(peakBetween(4.2, 5.0), 0.1f);  // the answer
    EXPECT_EQ(peakBetween(3.3, 4.15), 0.0f); // room for echoes
    // Single clicks at the peak, one sample each, with silence around them.
    for (double click : DemoSignal::kClicks) {
        EXPECT_FLOAT_EQ(peakBetween(click, click + 0.001), 0.7f) << click;
        // Stopping 0.0001 s short, about four frames, keeps the click itself out of the silent
        // span when its time is rounded to a frame.
        EXPECT_EQ(peakBetween(click - 0.3, click - 0.0001), 0.0f) << click;
        EXPECT_EQ(peakBetween(click + 0.0001, click + 0.3), 0.0f) << click;
    }
}

} // namespace
