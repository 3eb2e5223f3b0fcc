// A PNG of a render: one panel per channel (named left and right for a
// stereo render), each with the input drawn in grey under the output in
// blue, on a common time axis labelled in seconds and a common level scale
// in sample values (1 is full scale), with a legend for input and output.
// Each pixel column shows the minimum and maximum of the samples it covers.
// In the decibel view, each column shows instead the envelope (the largest
// magnitude it covers) from -60 dB at a panel's foot to 0 dB (full scale) at
// its top, where echoes that decay read as a straight slope.
// The same signals always give the same picture. Plots too small for text
// show the waveforms alone.
#pragma once

#include "AudioBuffer.h"
#include "PlotFont.h"

#include <cstdint>
#include <string>
#include <vector>

class WaveformPlot {
public:
    enum class LevelScale {
        Linear,  // sample values
        Decibels // the envelope, -60..0 dB
    };

    WaveformPlot(int width, int height);

    void setLevelScale(LevelScale scale) { levelScale = scale; }

    // A line above the panels (the plug-in, its program and settings), in
    // lower case, where the picture has room for text; none by default.
    void setTitle(const std::string& text) { title = text; }

    // Draws both signals; the shorter one is taken as silent past its end.
    // A one-channel input is drawn under every channel of the output.
    void draw(const AudioBuffer& input, const AudioBuffer& output);
    bool save(const std::string& path, std::string& error) const;

    int width() const { return pixelWidth; }
    int height() const { return pixelHeight; }
    const std::vector<uint8_t>& pixels() const { return pixelData; } // RGB, rows top to bottom

private:
    struct Colour {
        uint8_t r, g, b;
    };
    struct Rect {
        int left, top, right, bottom; // right and bottom exclusive
    };
    // Tick values and their labels.
    struct Ticks {
        std::vector<double> values;
        std::vector<std::string> labels;
    };
    // The two axes of one drawing, common to every panel.
    struct Scales {
        size_t frames = 0;
        double seconds = 0.0;   // frames at the signals' sample rate
        double fullScale = 1.0; // the level at a panel's top edge
        bool decibels = false;  // levels in dB, 0 at the top and kFloorDb at the foot
        Ticks levels, times;
    };

    static constexpr double kFloorDb = -60.0;

    Scales scalesFor(const AudioBuffer& input, const AudioBuffer& output, int panelHeight, int plotWidth) const;
    void linearLevels(const AudioBuffer& input, const AudioBuffer& output, int panelHeight, Scales& scales) const;
    void blend(int x, int y, Colour colour, float opacity = 1.0f);
    void fillRect(const Rect& rect, Colour colour, float opacity = 1.0f);
    void text(const std::string& s, int x, int y);
    int timeToX(const Rect& area, double t, const Scales& scales) const;
    int levelToY(const Rect& area, double level, const Scales& scales) const;
    void drawPanel(const Rect& area, const std::vector<float>* input, const std::vector<float>* output,
                   const Scales& scales);
    void drawSeries(const Rect& area, const std::vector<float>& samples, const Scales& scales, Colour colour,
                    float opacity);
    void drawLevelLabels(const Rect& area, const Scales& scales);
    void drawTimeLabels(const Rect& area, const Scales& scales);
    void drawLegend(int right, int top);
    std::string fitted(std::string s, int width) const;

    int pixelWidth;
    int pixelHeight;
    PlotFont font;
    bool annotated = false; // text and tick marks, when the picture has room for them
    std::string title;
    LevelScale levelScale = LevelScale::Linear;
    std::vector<uint8_t> pixelData; // RGB, rows top to bottom
};
