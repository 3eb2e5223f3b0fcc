/*
 * Pulls a file through the plug-in block by block: nextFeed() gathers file frames and tail into
 * one feed, run() has the renderer process it, account() zeroes non-finite samples and measures
 * the result, and the output file takes it. The counters, the remaining tail and the end-of-file
 * flag live in the object and are not reset, so one object serves one run. keepSignals() has to
 * come before run() for the kept signals to be whole.
 */
#include "StreamRender.h"

#include "AudioFile.h"
#include "AudioReader.h"
#include "ProgressBar.h"
#include "Renderer.h"

#include <algorithm>
#include <cmath>

StreamRender::StreamRender(Renderer& host, AudioReader& input, size_t tailFrames)
    : renderer(host), reader(input), tailLeft(tailFrames)
{}

bool StreamRender::nextFeed(AudioBuffer& feed, std::string& error)
{
    const size_t wanted = (size_t)renderer.blockSize();
    fileBlock = AudioBuffer(reader.sampleRate(), reader.channelCount(), 0);
    // A read may deliver fewer frames than asked, so only an empty one marks the end.
    while (!fileEnded && fileBlock.frames() < wanted) {
        if (!reader.read(readBlock, wanted - fileBlock.frames(), error)) return false;
        if (readBlock.frames() == 0) fileEnded = true;
        append(fileBlock, readBlock);
    }
    // Done before the mapping, where one NaN would spread into the mean of all channels.
    written.nonFiniteInput += fileBlock.replaceNonFinite();
    // With blocks of 512, 1000 file frames and a tail of 300 give feeds of 512, 488 + 24 and 276
    // frames.
    const size_t silence = std::min(wanted - fileBlock.frames(), tailLeft);
    tailLeft -= silence;
    feed = renderer.feedFor(fileBlock, silence);
    return true;
}

bool StreamRender::run(AudioFile& output, ProgressBar* progress, std::string& error)
{
    written.channels = (size_t)renderer.outputs();
    AudioBuffer feed, block;
    std::vector<const float*> in((size_t)renderer.inputs());
    std::vector<float*> out((size_t)renderer.outputs());
    for (;;) {
        if (!nextFeed(feed, error)) return false;
        const size_t frames = feed.frames();
        if (frames == 0) return true;
        block = AudioBuffer(reader.sampleRate(), written.channels, frames);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = feed.channels[i].data();
        for (size_t o = 0; o < out.size(); ++o)
            out[o] = block.channels[o].data();
        renderer.processBlock(in.data(), out.data(), (int)frames);
        // Comes before the write because it replaces non-finite samples in block itself.
        account(feed, block);
        if (!output.write(block, error)) return false;
        written.frames += frames;
        if (progress) progress->update(written.frames);
    }
}

// Non-finite output written as 0; the peak and the distance from the feed.
void StreamRender::account(const AudioBuffer& feed, AudioBuffer& block)
{
    written.nonFiniteOutput += block.replaceNonFinite();
    for (size_t o = 0; o < block.channelCount(); ++o) {
        // Outputs beyond the feed's channels compare with its last one; without inputs the
        // reference is 0.
        const std::vector<float>* reference =
            feed.channelCount() == 0 ? nullptr : &feed.channels[std::min(o, feed.channelCount() - 1)];
        for (size_t n = 0; n < block.frames(); ++n) {
            const double sample = block.channels[o][n];
            const double difference = sample - (reference ? (*reference)[n] : 0.0f);
            written.peak = std::max(written.peak, std::fabs(sample));
            written.squaredDifference += difference * difference;
        }
    }
    if (keeping) {
        append(keptFeed, feed);
        append(keptOutput, block);
    }
}

void StreamRender::append(AudioBuffer& whole, const AudioBuffer& block)
{
    whole.sampleRate = block.sampleRate;
    // The first block fixes the channel count of an empty buffer; later blocks must not have more.
    if (whole.channels.empty()) whole.channels.resize(block.channelCount());
    for (size_t c = 0; c < block.channelCount(); ++c)
        whole.channels[c].insert(whole.channels[c].end(), block.channels[c].begin(), block.channels[c].end());
}
