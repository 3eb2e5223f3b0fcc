/*
 * Measures how fast a renderer processes audio. The source is brought to a whole number of blocks,
 * these are fed through Renderer::processBlock in a cycle until the requested frames are done, and
 * the wall time becomes per-frame and real-time figures. The buffers are allocated before the
 * clock starts, so their setup is not timed.
 */
#include "Benchmark.h"

#include "Renderer.h"

#include <algorithm>
#include <chrono>
#include <vector>

// blockSize must be above 0. With blocks of 512, a source of 10000 frames loses its last 272 and
// keeps 9728.
AudioBuffer Benchmark::wholeBlocks(const AudioBuffer& source, size_t blockSize)
{
    AudioBuffer cut = source;
    const size_t frames = source.frames();
    if (frames >= blockSize) {
        for (auto& channel : cut.channels)
            channel.resize(frames - frames % blockSize);
        return cut;
    }
    // Shorter than a block: repeat it to fill one (silence if it is empty).
    for (size_t c = 0; c < cut.channelCount(); ++c) {
        cut.channels[c].assign(blockSize, 0.0f);
        // Testing frames first avoids a modulo by zero. 300 frames in a block of 512 play once,
        // then their first 212 again.
        for (size_t n = 0; frames > 0 && n < blockSize; ++n)
            cut.channels[c][n] = source.channels[c][n % frames];
    }
    return cut;
}

Benchmark::Result Benchmark::run(Renderer& renderer, const AudioBuffer& source, size_t frames)
{
    const size_t blockSize = (size_t)renderer.blockSize();
    const AudioBuffer input = wholeBlocks(source, blockSize);
    const size_t length = input.frames();
    std::vector<std::vector<float>> outputBlock((size_t)renderer.outputs(), std::vector<float>(blockSize, 0.0f));
    std::vector<const float*> inputs(input.channelCount());
    std::vector<float*> outputs(outputBlock.size());
    for (size_t o = 0; o < outputs.size(); ++o)
        outputs[o] = outputBlock[o].data();

    const auto start = std::chrono::steady_clock::now();
    size_t position = 0;
    for (size_t done = 0; done < frames;) {
        const size_t count = std::min(blockSize, frames - done);
        // Each channel holds at least one block, so count frames are available again from position
        // 0.
        if (position + count > length) position = 0;
        for (size_t i = 0; i < inputs.size(); ++i)
            inputs[i] = input.channels[i].data() + position;
        renderer.processBlock(inputs.data(), outputs.data(), (int)count);
        position += count;
        done += count;
    }
    const auto stop = std::chrono::steady_clock::now();

    Result result;
    result.frames = frames;
    result.seconds = std::chrono::duration<double>(stop - start).count();
    // Guards both divisions. 441000 frames at 44100 Hz in 0.5 s give a realTimeMultiple of 20.
    if (frames > 0 && result.seconds > 0.0) {
        result.nanosecondsPerFrame = result.seconds * 1e9 / (double)frames;
        result.realTimeMultiple = (double)frames / source.sampleRate / result.seconds;
    }
    return result;
}
