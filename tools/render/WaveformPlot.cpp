#include "WaveformPlot.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

constexpr uint8_t kBackground = 250;
constexpr uint8_t kPaper = 255; // inside a panel
constexpr uint8_t kGrid = 228;  // tick lines across a panel
constexpr uint8_t kZero = 185;  // the zero line
constexpr uint8_t kFrame = 140; // panel borders and tick marks
constexpr uint8_t kInk = 40;    // text
// Input under output, both translucent, so that each stays visible where
// they overlap.
constexpr uint8_t kInput[3] = {150, 150, 150};
constexpr uint8_t kOutput[3] = {40, 90, 200};
constexpr float kInputOpacity = 0.55f;
constexpr float kOutputOpacity = 0.6f;

// The smallest of 1, 2, 2.5 and 5 times a power of ten that is at least x
// (x > 0): steps that give round tick labels.
double niceStep(double x)
{
    // The power of ten at or below x: 0.03 gives 0.01, and the first candidate that reaches it is
    // 0.05.
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    for (double mantissa : {1.0, 2.0, 2.5, 5.0})
        if (mantissa * power >= x * (1.0 - 1e-9)) return mantissa * power;
    // Reached when x lies above 5 times the power: 0.07 gives 0.1.
    return 10.0 * power;
}

// The ticks first·step to last·step, labelled with as many decimals as the
// step needs ("0.25", "-0.5", "3").
void makeTicks(int first, int last, double step, std::vector<double>& values, std::vector<std::string>& labels)
{
    int decimals = 0;
    // Shifts the step left until it is whole, within rounding: 0.25, 2.5, 25 makes two decimals.
    for (double scaled = step; decimals < 6 && std::fabs(scaled - std::round(scaled)) > 1e-6; scaled *= 10.0)
        ++decimals;
    // Multiplying instead of adding up keeps rounding errors from growing, and makes the middle
    // tick exactly 0.0, which drawPanel compares against.
    for (int k = first; k <= last; ++k) {
        char label[32];
        std::snprintf(label, sizeof label, "%.*f", decimals, k * step);
        values.push_back(k * step);
        labels.push_back(k == 0 ? "0" : label);
    }
}

// NaN and infinite samples are skipped, so that one of them cannot ruin the scale. An empty signal
// gives 0.
float peakOf(const AudioBuffer& signal)
{
    float peak = 0.0f;
    for (const auto& channel : signal.channels)
        for (float sample : channel)
            if (std::isfinite(sample)) peak = std::max(peak, std::fabs(sample));
    return peak;
}

std::string channelName(size_t channel, size_t count)
{
    if (count == 1) return "mono";
    if (count == 2) return channel == 0 ? "left" : "right";
    return "channel " + std::to_string(channel + 1);
}

} // namespace

WaveformPlot::WaveformPlot(int width, int height)
    : pixelWidth(width),
      pixelHeight(height),
      font(width >= 800 && height >= 300 ? 2 : 1),
      pixelData((size_t)width * (size_t)height * 3, kBackground)
{}

void WaveformPlot::blend(int x, int y, Colour colour, float opacity)
{
    // Clipping happens here, once for rectangles and text alike.
    if (x < 0 || y < 0 || x >= pixelWidth || y >= pixelHeight) return;
    uint8_t* pixel = &pixelData[((size_t)y * (size_t)pixelWidth + (size_t)x) * 3];
    auto mix = [opacity](uint8_t under, uint8_t over) {
        // Output red at opacity 0.6 on paper: 0.4 · 255 + 0.6 · 40 = 126. At opacity 1 the old
        // value drops out.
        return (uint8_t)std::lround((1.0f - opacity) * (float)under + opacity * (float)over);
    };
    pixel[0] = mix(pixel[0], colour.r);
    pixel[1] = mix(pixel[1], colour.g);
    pixel[2] = mix(pixel[2], colour.b);
}

void WaveformPlot::fillRect(const Rect& rect, Colour colour, float opacity)
{
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            blend(x, y, colour, opacity);
}

void WaveformPlot::text(const std::string& s, int x, int y)
{
    font.draw(s, x, y, [&](int px, int py) { blend(px, py, {kInk, kInk, kInk}); });
}

int WaveformPlot::timeToX(const Rect& area, double t, const Scales& scales) const
{
    // The end of the signal maps to area.right, one past the last column, hence the limit. Needs
    // scales.seconds above 0, which holds for the tick values because scalesFor makes no time
    // ticks otherwise.
    return std::min(area.right - 1, area.left + (int)std::lround(t / scales.seconds * (area.right - area.left)));
}

int WaveformPlot::levelToY(const Rect& area, double level, const Scales& scales) const
{
    if (scales.decibels) return (int)std::lround(area.top + level / kFloorDb * (area.bottom - area.top - 1));
    const double half = 0.5 * (area.bottom - area.top - 1);
    return (int)std::lround(area.top + half - level / scales.fullScale * half);
}

WaveformPlot::Scales WaveformPlot::scalesFor(const AudioBuffer& input, const AudioBuffer& output, int panelHeight,
                                             int plotWidth) const
{
    Scales scales;
    scales.frames = std::max(input.frames(), output.frames());
    const double rate = output.sampleRate > 0.0 ? output.sampleRate : input.sampleRate;
    scales.seconds = rate > 0.0 ? (double)scales.frames / rate : 0.0;

    if (levelScale == LevelScale::Decibels) {
        // Ticks from 0 dB down to the floor, a round step apart, at most one
        // label per 2.5 text heights.
        scales.decibels = true;
        const int ticks = std::clamp((int)(panelHeight / (2.5 * font.capHeight())), 1, 6);
        const double step = niceStep(-kFloorDb / ticks);
        makeTicks((int)std::ceil(kFloorDb / step - 1e-9), 0, step, scales.levels.values, scales.levels.labels);
        scales.levels.labels.back() = "0 db"; // the unit, once (the plot font is lower case)
    } else {
        linearLevels(input, output, panelHeight, scales);
    }

    // Time: a round step with room for about eight characters per label.
    if (scales.seconds > 0.0) {
        const double step = niceStep(scales.seconds / std::max(1, plotWidth / (8 * font.advance())));
        makeTicks(0, (int)std::floor(scales.seconds / step + 1e-9), step, scales.times.values, scales.times.labels);
    }
    return scales;
}

void WaveformPlot::linearLevels(const AudioBuffer& input, const AudioBuffer& output, int panelHeight,
                                Scales& scales) const
{
    // Level: a round step, at most one label per 2.5 text heights, and full
    // scale rounded up to a whole number of steps.
    double peak = std::max(peakOf(input), peakOf(output));
    if (peak < 1e-6) peak = 1.0; // silence: the scale of full-scale signals
    const int halfTicks = std::clamp((int)(0.5 * panelHeight / (2.5 * font.capHeight())), 1, 4);
    const double levelStep = niceStep(peak / halfTicks);
    const int steps = std::max(1, (int)std::ceil(peak / levelStep - 1e-9));
    scales.fullScale = steps * levelStep;
    makeTicks(-steps, steps, levelStep, scales.levels.values, scales.levels.labels);
}

void WaveformPlot::drawSeries(const Rect& area, const std::vector<float>& samples, const Scales& scales, Colour colour,
                              float opacity)
{
    const size_t columns = (size_t)(area.right - area.left);
    for (size_t x = 0; x < columns && scales.frames > 0; ++x) {
        const size_t first = x * scales.frames / columns;
        const size_t last = std::max(first + 1, (x + 1) * scales.frames / columns);
        float low = 0.0f, high = 0.0f;
        for (size_t n = first; n < last && n < samples.size(); ++n)
            if (std::isfinite(samples[n])) {
                low = std::min(low, samples[n]);
                high = std::max(high, samples[n]);
            }
        if (scales.decibels) {
            // The envelope, from the foot up to the column's peak in dB.
            const double peakDb = 20.0 * std::log10(std::max(-low, high));
            if (!(peakDb >= kFloorDb)) continue; // below the floor, or silence (-inf)
            const int yPeak = std::max(area.top, levelToY(area, peakDb, scales));
            fillRect({area.left + (int)x, yPeak, area.left + (int)x + 1, area.bottom}, colour, opacity);
            continue;
        }
        const int yHigh = std::max(area.top, levelToY(area, high, scales));
        const int yLow = std::min(area.bottom - 1, levelToY(area, low, scales));
        fillRect({area.left + (int)x, yHigh, area.left + (int)x + 1, yLow + 1}, colour, opacity);
    }
}

void WaveformPlot::drawPanel(const Rect& area, const std::vector<float>* input, const std::vector<float>* output,
                             const Scales& scales)
{
    // The frame is a rectangle one pixel larger on each side, with the paper painted over its
    // middle.
    fillRect({area.left - 1, area.top - 1, area.right + 1, area.bottom + 1}, {kFrame, kFrame, kFrame});
    fillRect(area, {kPaper, kPaper, kPaper});
    for (double t : scales.times.values) {
        const int x = timeToX(area, t, scales);
        fillRect({x, area.top, x + 1, area.bottom}, {kGrid, kGrid, kGrid});
    }
    // Drawn after the time lines, so that the zero line runs unbroken across them.
    for (double level : scales.levels.values) {
        const int y = levelToY(area, level, scales);
        const uint8_t grey = level == 0.0 ? kZero : kGrid;
        fillRect({area.left, y, area.right, y + 1}, {grey, grey, grey});
    }
    // A null pointer means that the signal has no such channel. The waveforms come after the grid,
    // which shows through them.
    if (input) drawSeries(area, *input, scales, {kInput[0], kInput[1], kInput[2]}, kInputOpacity);
    if (output) drawSeries(area, *output, scales, {kOutput[0], kOutput[1], kOutput[2]}, kOutputOpacity);
}

void WaveformPlot::drawLevelLabels(const Rect& area, const Scales& scales)
{
    const int s = font.scale();
    for (size_t i = 0; i < scales.levels.values.size(); ++i) {
        const int y = levelToY(area, scales.levels.values[i], scales);
        fillRect({area.left - 3 * s, y, area.left - 1, y + 1}, {kFrame, kFrame, kFrame});
        const std::string& label = scales.levels.labels[i];
        // Right-aligned, ending 5 · s left of the panel. draw reserves the widest label plus 8 ·
        // s, which leaves 3 · s at the picture's edge.
        text(label, area.left - 5 * s - font.width(label), y - font.capHeight() / 2);
    }
}

void WaveformPlot::drawTimeLabels(const Rect& area, const Scales& scales)
{
    const int s = font.scale();
    for (size_t i = 0; i < scales.times.values.size(); ++i) {
        const int x = timeToX(area, scales.times.values[i], scales);
        fillRect({x, area.bottom + 1, x + 1, area.bottom + 3 * s}, {kFrame, kFrame, kFrame});
        const std::string& label = scales.times.labels[i];
        // Centred under the tick, but pushed inward at the picture's edges. clamp needs the label
        // to be no wider than the picture.
        text(label, std::clamp(x - font.width(label) / 2, 0, pixelWidth - font.width(label)), area.bottom + 5 * s);
    }
    const std::string title = "time (s)";
    text(title, (area.left + area.right - font.width(title)) / 2, area.bottom + 7 * s + font.height());
}

void WaveformPlot::drawLegend(int right, int top)
{
    const int s = font.scale();
    const int box = font.capHeight();
    const struct {
        const char* name;
        Colour colour;
        float opacity;
    } entries[] = {{"output", {kOutput[0], kOutput[1], kOutput[2]}, kOutputOpacity},
                   {"input", {kInput[0], kInput[1], kInput[2]}, kInputOpacity}};
    int x = right;
    for (const auto& entry : entries) { // right to left
        x -= font.width(entry.name);
        text(entry.name, x, top);
        x -= box + 3 * s;
        // Paper goes under the translucent swatch, so that its colour matches the waveform in a
        // panel and not the darker background.
        fillRect({x, top, x + box, top + box}, {kPaper, kPaper, kPaper});
        fillRect({x, top, x + box, top + box}, entry.colour, entry.opacity);
        x -= 2 * font.advance();
    }
}

// The plot font has lower-case letters only.
static std::string lowerCase(std::string s)
{
    for (char& c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

void WaveformPlot::draw(const AudioBuffer& input, const AudioBuffer& output)
{
    fillRect({0, 0, pixelWidth, pixelHeight}, {kBackground, kBackground, kBackground});
    const size_t channels = std::max({input.channelCount(), output.channelCount(), (size_t)1});
    const int s = font.scale();

    // A row above each panel for its channel name (the first one's also
    // holds the legend); level labels to the left; time labels and the
    // axis title below. Without room for them, the waveforms alone.
    const int textRow = font.height() + 6 * s;
    const int textBottom = 9 * s + 2 * font.height();
    annotated = pixelWidth >= 240 && (pixelHeight - textBottom) / (int)channels >= textRow + 4 * font.capHeight();
    const int titleRow = annotated ? textRow : 1;
    const int headline = annotated && !title.empty() ? textRow : 0; // the plot's own title, above all
    const int bottomMargin = annotated ? textBottom : 1;
    const int rightMargin = annotated ? 3 * font.advance() : 1;
    const int panelHeight = std::max(2, (pixelHeight - bottomMargin - headline) / (int)channels - titleRow);
    // The level labels decide the left margin, and the plot's width the
    // time ticks: the levels depend on the height only.
    int leftMargin = 1;
    if (annotated) {
        int labelWidth = 0;
        for (const std::string& label : scalesFor(input, output, panelHeight, 1).levels.labels)
            labelWidth = std::max(labelWidth, font.width(label));
        leftMargin = labelWidth + 8 * s;
    }
    const int plotWidth = std::max(1, pixelWidth - leftMargin - rightMargin);
    const Scales scales = scalesFor(input, output, panelHeight, plotWidth);

    Rect area{};
    for (size_t c = 0; c < channels; ++c) {
        const int top = headline + (int)c * (panelHeight + titleRow) + titleRow;
        area = {leftMargin, top, leftMargin + plotWidth, top + panelHeight};
        // A one-channel input feeds every channel.
        const std::vector<float>* in = c < input.channelCount()    ? &input.channels[c]
                                       : input.channelCount() == 1 ? &input.channels[0]
                                                                   : nullptr;
        const std::vector<float>* out = c < output.channelCount() ? &output.channels[c] : nullptr;
        drawPanel(area, in, out, scales);
        if (annotated) {
            drawLevelLabels(area, scales);
            text(channelName(c, channels), leftMargin, top - font.height() - s);
        }
    }
    if (annotated) {
        drawTimeLabels(area, scales);
        drawLegend(leftMargin + plotWidth, headline + s);
        if (headline) text(fitted(lowerCase(title), pixelWidth - leftMargin - rightMargin), leftMargin, s);
    }
}

// The text cut to at most width pixels, ending in "..." where it was cut.
std::string WaveformPlot::fitted(std::string s, int width) const
{
    if (font.width(s) <= width) return s;
    while (!s.empty() && font.width(s + "...") > width)
        s.pop_back();
    return s + "...";
}

bool WaveformPlot::save(const std::string& path, std::string& error) const
{
    // Rows are packed without padding, so the stride is three bytes per pixel. A result of 0 means
    // failure; error is left alone on success.
    if (!stbi_write_png(path.c_str(), pixelWidth, pixelHeight, 3, pixelData.data(), pixelWidth * 3)) {
        error = "cannot write plot '" + path + "'";
        return false;
    }
    return true;
}
