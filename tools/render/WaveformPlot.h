// A PNG of two waveforms, input above output, on a common time axis and a
// common level scale, so that echoes and their decay can be seen. Each pixel
// column shows the minimum and maximum of the samples it covers.
#pragma once

#include "AudioBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

class WaveformPlot {
public:
    WaveformPlot(int width, int height);

    // Draws both signals; the shorter one is taken as silent past its end.
    void draw(const AudioBuffer& input, const AudioBuffer& output);
    bool save(const std::string& path, std::string& error) const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Colour {
        uint8_t r, g, b;
    };

    void fill(int top, int bottom, Colour colour);
    void drawPanel(const AudioBuffer& signal, size_t frames, int top, int bottom, float scale);
    void drawSecondTicks(double sampleRate, size_t frames, int top, int bottom);
    void verticalLine(int x, int y0, int y1, Colour colour, float opacity = 1.0f);

    int width_;
    int height_;
    std::vector<uint8_t> pixels_; // RGB, rows top to bottom
};
