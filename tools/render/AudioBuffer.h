// Planar audio in memory: one vector of 32-bit float samples per channel, all
// channels of equal length, with the sample rate they were recorded at.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

struct AudioBuffer {
    double sampleRate = 44100.0;
    std::vector<std::vector<float>> channels;

    AudioBuffer() = default;
    AudioBuffer(double rate, size_t channelCount, size_t frameCount)
        : sampleRate(rate), channels(channelCount, std::vector<float>(frameCount, 0.0f))
    {}

    size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
    size_t channelCount() const { return channels.size(); }

    // Sets every NaN or infinite sample to 0; returns how many there were.
    size_t replaceNonFinite()
    {
        size_t count = 0;
        for (auto& channel : channels)
            for (float& sample : channel)
                if (!std::isfinite(sample)) {
                    sample = 0.0f;
                    ++count;
                }
        return count;
    }
};
