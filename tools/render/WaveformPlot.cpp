#include "WaveformPlot.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGap = 4; // pixels between the panels
constexpr uint8_t kBackground = 250;
const uint8_t kTick[3] = {222, 222, 222};
const uint8_t kAxis[3] = {170, 170, 170};
// First channel blue, second orange, others grey.
const uint8_t kChannel[3][3] = {{40, 90, 200}, {235, 130, 30}, {90, 90, 90}};

float peakOf(const AudioBuffer& signal)
{
    float peak = 0.0f;
    for (const auto& channel : signal.channels)
        for (float sample : channel)
            if (std::isfinite(sample))
                peak = std::max(peak, std::fabs(sample));
    return peak;
}

} // namespace

WaveformPlot::WaveformPlot(int width, int height)
    : width_(width), height_(height), pixels_((size_t)width * (size_t)height * 3, kBackground)
{
}

void WaveformPlot::fill(int top, int bottom, Colour colour)
{
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < width_; ++x) {
            uint8_t* pixel = &pixels_[((size_t)y * (size_t)width_ + (size_t)x) * 3];
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
        }
}

void WaveformPlot::verticalLine(int x, int y0, int y1, Colour colour, float opacity)
{
    if (y0 > y1)
        std::swap(y0, y1);
    auto blend = [opacity](uint8_t under, uint8_t over) {
        return (uint8_t)std::lround((1.0f - opacity) * (float)under + opacity * (float)over);
    };
    for (int y = std::max(0, y0); y <= std::min(height_ - 1, y1); ++y) {
        uint8_t* pixel = &pixels_[((size_t)y * (size_t)width_ + (size_t)x) * 3];
        pixel[0] = blend(pixel[0], colour.r);
        pixel[1] = blend(pixel[1], colour.g);
        pixel[2] = blend(pixel[2], colour.b);
    }
}

void WaveformPlot::drawSecondTicks(double sampleRate, size_t frames, int top, int bottom)
{
    if (frames == 0 || sampleRate <= 0.0)
        return;
    const double seconds = (double)frames / sampleRate;
    for (int second = 1; second < seconds; ++second) {
        const int x = (int)((double)second / seconds * width_);
        verticalLine(std::min(x, width_ - 1), top, bottom - 1, {kTick[0], kTick[1], kTick[2]});
    }
    const int centre = (top + bottom) / 2;
    for (int x = 0; x < width_; ++x)
        verticalLine(x, centre, centre, {kAxis[0], kAxis[1], kAxis[2]});
}

void WaveformPlot::drawPanel(const AudioBuffer& signal, size_t frames, int top, int bottom, float scale)
{
    drawSecondTicks(signal.sampleRate, frames, top, bottom);
    const float half = 0.5f * (float)(bottom - top - 1);
    const float centre = (float)top + half;
    for (size_t c = 0; c < signal.channelCount(); ++c) {
        const uint8_t* rgb = kChannel[std::min(c, (size_t)2)];
        const std::vector<float>& samples = signal.channels[c];
        for (int x = 0; x < width_ && frames > 0; ++x) {
            const size_t first = (size_t)x * frames / (size_t)width_;
            const size_t last = std::max(first + 1, (size_t)(x + 1) * frames / (size_t)width_);
            float low = 0.0f, high = 0.0f;
            for (size_t n = first; n < last && n < samples.size(); ++n)
                if (std::isfinite(samples[n])) {
                    low = std::min(low, samples[n]);
                    high = std::max(high, samples[n]);
                }
            const int yHigh = (int)std::lround(centre - high / scale * half);
            const int yLow = (int)std::lround(centre - low / scale * half);
            // Translucent, so that where the channels overlap both stay visible.
            verticalLine(x, std::max(top, yHigh), std::min(bottom - 1, yLow), {rgb[0], rgb[1], rgb[2]}, 0.6f);
        }
    }
}

void WaveformPlot::draw(const AudioBuffer& input, const AudioBuffer& output)
{
    fill(0, height_, {kBackground, kBackground, kBackground});
    const size_t frames = std::max(input.frames(), output.frames());
    const float scale = std::max({peakOf(input), peakOf(output), 1e-9f});
    const int split = height_ / 2;
    drawPanel(input, frames, 0, split - kGap / 2, scale);
    fill(split - kGap / 2, split + kGap / 2, {kAxis[0], kAxis[1], kAxis[2]});
    drawPanel(output, frames, split + kGap / 2, height_, scale);
}

bool WaveformPlot::save(const std::string& path, std::string& error) const
{
    if (!stbi_write_png(path.c_str(), width_, height_, 3, pixels_.data(), width_ * 3)) {
        error = "cannot write plot '" + path + "'";
        return false;
    }
    return true;
}
