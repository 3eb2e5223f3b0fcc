/*
 * Runs a plug-in over audio in blocks of at most maxBlockSize frames. feedFor() shapes file
 * channels into plug-in inputs; render(), warmUp() and processSilence() push their blocks through
 * processBlock(), where the host callback, the control changes and the plug-in meet. They share
 * transportPosition and playing: a block starts at the current position, and a completed warmUp()
 * or processSilence() puts it back to 0, so both belong before the audio that counts.
 */
#include "Renderer.h"

#include "ProgressBar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

Renderer::Renderer(const Effect& plugin, HostCallback& callback, int blockSize)
    : effect(plugin),
      host(callback),
      maxBlockSize(blockSize),
      inputBlock((size_t)plugin.inputs(), std::vector<float>((size_t)blockSize, 0.0f)),
      inputPointers((size_t)plugin.inputs()),
      outputPointers((size_t)plugin.outputs()),
      sourcePointers((size_t)plugin.inputs()),
      destinationPointers((size_t)plugin.outputs())
{
    // inputBlock is sized once and never resized, so these pointers hold from block to block.
    for (size_t i = 0; i < inputBlock.size(); ++i)
        inputPointers[i] = inputBlock[i].data();
}

AudioBuffer Renderer::feedFor(const AudioBuffer& file, size_t tailFrames) const
{
    const size_t frames = file.frames();
    const size_t channels = file.channelCount();
    // The copies below fill only the first frames samples of inputs that have a source; the tail
    // and the other inputs keep what the buffer was constructed with.
    AudioBuffer feed(file.sampleRate, (size_t)effect.inputs(), frames + tailFrames);
    if (channels == 0) return feed;
    // Two channels holding 0.5 and -0.1 give 0.2: dividing by the count keeps the mix within the
    // range of its channels.
    if (feed.channelCount() == 1 && channels > 1) {
        for (size_t n = 0; n < frames; ++n) {
            float sum = 0.0f;
            for (size_t c = 0; c < channels; ++c)
                sum += file.channels[c][n];
            feed.channels[0][n] = sum / (float)channels;
        }
        return feed;
    }
    for (size_t i = 0; i < feed.channelCount(); ++i) {
        const size_t source = channels == 1 ? 0 : i;
        if (source < channels)
            std::copy(file.channels[source].begin(), file.channels[source].end(), feed.channels[i].begin());
    }
    return feed;
}

void Renderer::processBlock(const float* const* inputs, float* const* outputs, int frames)
{
    // frames must not exceed maxBlockSize, the length of each private buffer.
    for (size_t i = 0; i < inputBlock.size(); ++i)
        std::memcpy(inputBlock[i].data(), inputs[i], sizeof(float) * (size_t)frames);
    for (size_t o = 0; o < outputPointers.size(); ++o)
        outputPointers[o] = outputs[o];
    host.beginBlock(transportPosition);
    // While stopped the position stands still, so without this test warmUp() would ask for the
    // same stretch of changes at every block.
    if (playing)
        if (VstEvents* events = controls.eventsFor((size_t)transportPosition, frames))
            effect.dispatch(effProcessEvents, 0, 0, events);
    effect.process(inputPointers.data(), outputPointers.data(), frames);
    if (playing) transportPosition += frames;
}

void Renderer::scheduleControlChanges(const std::vector<ControlChange>& changes)
{
    controls = ControlSchedule(changes, host.sampleRate());
}

Renderer::SilentBlock::SilentBlock(int inputs, int outputs, int frames)
    : silence((size_t)inputs, std::vector<float>((size_t)frames, 0.0f)),
      discarded((size_t)outputs, std::vector<float>((size_t)frames, 0.0f))
{
    for (const auto& channel : silence)
        in.push_back(channel.data());
    for (auto& channel : discarded)
        out.push_back(channel.data());
}

void Renderer::processSilence()
{
    SilentBlock block(inputs(), outputs(), maxBlockSize);
    processBlock(block.in.data(), block.out.data(), maxBlockSize);
    transportPosition = 0.0;
}

void Renderer::warmUp(double seconds)
{
    const size_t frames = (size_t)std::llround(seconds * host.sampleRate());
    if (frames == 0) return;
    SilentBlock block(inputs(), outputs(), maxBlockSize);
    const auto& in = block.in;
    const auto& out = block.out;

    playing = false;
    host.setPlaying(false);
    const std::chrono::duration<double> blockDuration((double)maxBlockSize / host.sampleRate());
    auto due = std::chrono::steady_clock::now();
    // Whole blocks run until frames is reached: 0.1 s at 44100 Hz is 4410 frames, which with
    // blocks of 512 takes 9 blocks, 4608 frames.
    for (size_t done = 0; done < frames; done += (size_t)maxBlockSize) {
        processBlock(in.data(), out.data(), maxBlockSize);
        // Deadlines add up from one start time, so processing time shortens the sleep and a late
        // block is caught up instead of delaying the rest.
        due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(blockDuration);
        std::this_thread::sleep_until(due);
    }
    host.setPlaying(true);
    playing = true;
    transportPosition = 0.0;
}

AudioBuffer Renderer::render(const AudioBuffer& feed, ProgressBar* progress)
{
    const size_t frames = feed.frames();
    AudioBuffer output(feed.sampleRate, (size_t)effect.outputs(), frames);
    for (size_t start = 0; start < frames; start += (size_t)maxBlockSize) {
        // 1000 frames in blocks of 512 run as 512 and 488.
        const int count = (int)std::min((size_t)maxBlockSize, frames - start);
        for (size_t i = 0; i < sourcePointers.size(); ++i)
            sourcePointers[i] = feed.channels[i].data() + start;
        for (size_t o = 0; o < destinationPointers.size(); ++o)
            destinationPointers[o] = output.channels[o].data() + start;
        processBlock(sourcePointers.data(), destinationPointers.data(), count);
        if (progress) progress->update(start + (size_t)count);
    }
    return output;
}
