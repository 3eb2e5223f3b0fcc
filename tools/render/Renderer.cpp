#include "Renderer.h"

#include "ProgressBar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

Renderer::Renderer(const Effect& effect, HostCallback& host, int blockSize)
    : effect_(effect),
      host_(host),
      blockSize_(blockSize),
      inputBlock_((size_t)effect.inputs(), std::vector<float>((size_t)blockSize, 0.0f)),
      inputPointers_((size_t)effect.inputs()),
      outputPointers_((size_t)effect.outputs()),
      sourcePointers_((size_t)effect.inputs()),
      destinationPointers_((size_t)effect.outputs())
{
    for (size_t i = 0; i < inputBlock_.size(); ++i)
        inputPointers_[i] = inputBlock_[i].data();
}

AudioBuffer Renderer::feedFor(const AudioBuffer& file, size_t tailFrames) const
{
    const size_t frames = file.frames();
    const size_t channels = file.channelCount();
    AudioBuffer feed(file.sampleRate, (size_t)effect_.inputs(), frames + tailFrames);
    if (channels == 0)
        return feed;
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
    for (size_t i = 0; i < inputBlock_.size(); ++i)
        std::memcpy(inputBlock_[i].data(), inputs[i], sizeof(float) * (size_t)frames);
    for (size_t o = 0; o < outputPointers_.size(); ++o)
        outputPointers_[o] = outputs[o];
    host_.beginBlock(position_);
    if (playing_)
        if (VstEvents* events = controls_.eventsFor((size_t)position_, frames))
            effect_.dispatch(effProcessEvents, 0, 0, events);
    effect_.process(inputPointers_.data(), outputPointers_.data(), frames);
    if (playing_)
        position_ += frames;
}

void Renderer::scheduleControlChanges(const std::vector<ControlChange>& changes)
{
    controls_ = ControlSchedule(changes, host_.sampleRate());
}

void Renderer::warmUp(double seconds)
{
    const size_t frames = (size_t)std::llround(seconds * host_.sampleRate());
    if (frames == 0)
        return;
    std::vector<std::vector<float>> silence((size_t)inputs(), std::vector<float>((size_t)blockSize_, 0.0f));
    std::vector<std::vector<float>> discarded((size_t)outputs(), std::vector<float>((size_t)blockSize_, 0.0f));
    std::vector<const float*> in;
    std::vector<float*> out;
    for (const auto& channel : silence)
        in.push_back(channel.data());
    for (auto& channel : discarded)
        out.push_back(channel.data());

    playing_ = false;
    host_.setPlaying(false);
    const std::chrono::duration<double> blockDuration((double)blockSize_ / host_.sampleRate());
    auto due = std::chrono::steady_clock::now();
    for (size_t done = 0; done < frames; done += (size_t)blockSize_) {
        processBlock(in.data(), out.data(), blockSize_);
        due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(blockDuration);
        std::this_thread::sleep_until(due);
    }
    host_.setPlaying(true);
    playing_ = true;
    position_ = 0.0;
}

AudioBuffer Renderer::render(const AudioBuffer& feed, ProgressBar* progress)
{
    const size_t frames = feed.frames();
    AudioBuffer output(feed.sampleRate, (size_t)effect_.outputs(), frames);
    for (size_t start = 0; start < frames; start += (size_t)blockSize_) {
        const int count = (int)std::min((size_t)blockSize_, frames - start);
        for (size_t i = 0; i < sourcePointers_.size(); ++i)
            sourcePointers_[i] = feed.channels[i].data() + start;
        for (size_t o = 0; o < destinationPointers_.size(); ++o)
            destinationPointers_[o] = output.channels[o].data() + start;
        processBlock(sourcePointers_.data(), destinationPointers_.data(), count);
        if (progress)
            progress->update(start + (size_t)count);
    }
    return output;
}
