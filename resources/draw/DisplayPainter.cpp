#include "DisplayPainter.h"

#include "LedPainter.h"
#include "Palette.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Segments a..g as bits 0..6: a top, b upper right, c lower right, d bottom,
// e lower left, f upper left, g middle.
constexpr std::array<unsigned, 12> kSegments{
    0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F,
    0x00, // blank
    0x73, // P: a, b, e, f, g
};

struct SegmentBox {
    float left, top, right, bottom;
};

// The digits lean forward by a tenth of their height, like a real LED display.
Point slant(float x, float y, float midY) { return {x + (midY - y) * 0.10f, y}; }

// A segment as a hexagon with pointed ends, horizontal or vertical.
Shape segment(const SegmentBox& box, bool horizontal, float midY)
{
    const float t = horizontal ? (box.bottom - box.top) * 0.5f : (box.right - box.left) * 0.5f;
    std::vector<Point> p;
    if (horizontal) {
        const float y = (box.top + box.bottom) * 0.5f;
        p = {slant(box.left, y, midY),  slant(box.left + t, box.top, midY),     slant(box.right - t, box.top, midY),
             slant(box.right, y, midY), slant(box.right - t, box.bottom, midY), slant(box.left + t, box.bottom, midY)};
    } else {
        const float x = (box.left + box.right) * 0.5f;
        p = {slant(x, box.top, midY),    slant(box.right, box.top + t, midY),   slant(box.right, box.bottom - t, midY),
             slant(x, box.bottom, midY), slant(box.left, box.bottom - t, midY), slant(box.left, box.top + t, midY)};
    }
    return Shape::convex(p);
}

} // namespace

unsigned DisplayPainter::segmentsFor(int frame)
{
    return kSegments[static_cast<std::size_t>(std::clamp(frame, 0, 11))];
}

void DisplayPainter::digit(Canvas& canvas, float width, float height, int frame)
{
    const float thick = 2.1f;
    const float gap = 0.45f;
    const float w = 8.4f;
    const float left = (width - w) * 0.5f - 0.6f;
    const float right = left + w;
    const float top = 2.5f;
    const float bottom = height - 2.5f;
    const float mid = (top + bottom) * 0.5f;
    const std::array<std::pair<SegmentBox, bool>, 7> boxes{{
        {{left + gap, top, right - gap, top + thick}, true},
        {{right - thick, top + gap, right, mid - gap}, false},
        {{right - thick, mid + gap, right, bottom - gap}, false},
        {{left + gap, bottom - thick, right - gap, bottom}, true},
        {{left, mid + gap, left + thick, bottom - gap}, false},
        {{left, top + gap, left + thick, mid - gap}, false},
        {{left + gap, mid - thick * 0.5f, right - gap, mid + thick * 0.5f}, true},
    }};
    const unsigned lit = segmentsFor(frame);
    const Colour dark = palette::kLedRed.scaled(0.16f).mix(palette::kGlass, 0.4f);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        canvas.fill(segment(boxes[i].first, boxes[i].second, mid), dark);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (lit & (1u << i))
            canvas.fillSoft(segment(boxes[i].first, boxes[i].second, mid), palette::kLedRed.withAlpha(0.30f), 4.0f);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (lit & (1u << i))
            canvas.fill(segment(boxes[i].first, boxes[i].second, mid),
                        Paint::linear(0.0f, top, palette::kLedRed.mix(Colour::rgb(255, 210, 180), 0.35f), 0.0f, bottom,
                                      palette::kLedRed));
}

float DisplayPainter::columnLedY(float height, int i) { return height * (i + 0.5f) / 3.0f; }

void DisplayPainter::ledColumn(Canvas& canvas, float width, float height, int bits)
{
    // Top to bottom: clock tick (green), infinite repeat (red), 4 kHz hi-cut (amber).
    const std::array<Colour, 3> hues{palette::kLedGreen, palette::kLedRed, palette::kLedAmber};
    const std::array<int, 3> bit{2, 1, 0};
    for (int i = 0; i < 3; ++i) {
        const bool lit = (bits >> bit[static_cast<std::size_t>(i)]) & 1;
        LedPainter::round(canvas, width * 0.5f - 1.0f, columnLedY(height, i), 2.6f, hues[static_cast<std::size_t>(i)],
                          lit ? 1.0f : 0.0f, 6.0f);
    }
}

float DisplayPainter::meterLedY(float height, int i) { return height * (i + 0.5f) / 5.0f; }

// The meter shows -24 dB (frame 0) to 0 dB (last frame). LED i, labelled
// -6 i dB, is fully lit from the frame of its level on and glows up to half
// brightness over the frames between the LED below it and its own level, so
// every frame looks different; the bottom LED lights as soon as there is signal.
float DisplayPainter::meterLedBrightness(int i, int frame, int frames)
{
    const float steps = static_cast<float>(frames - 1);
    const float levelDb = -24.0f + 24.0f * frame / steps;
    const float labelDb = -6.0f * i;
    if (i == 4) return frame > 0 ? 1.0f : 0.0f;
    if (levelDb >= labelDb - 0.01f) return 1.0f;
    const float below = (labelDb - levelDb) / 6.0f; // 1 at the LED below, 0 at this one
    return below < 1.0f ? 0.5f * (1.0f - below) : 0.0f;
}

void DisplayPainter::meter(Canvas& canvas, float width, float height, int frame, int frames)
{
    const std::array<Colour, 5> hues{palette::kLedRed, palette::kLedYellow, palette::kLedGreen, palette::kLedGreen,
                                     palette::kLedGreen};
    for (int i = 0; i < 5; ++i) {
        const float cy = meterLedY(height, i);
        LedPainter::square(canvas, 1.8f, cy - 2.8f, width - 1.8f, cy + 2.8f, hues[static_cast<std::size_t>(i)],
                           meterLedBrightness(i, frame, frames));
    }
}

void DisplayPainter::bypassLed(Canvas& canvas, float width, float height, bool lit)
{
    LedPainter::round(canvas, width * 0.5f, height * 0.5f, 3.2f, palette::kLedRed, lit ? 1.0f : 0.0f, width * 0.5f);
}

void DisplayPainter::rateLed(Canvas& canvas, float width, float height, float brightness)
{
    LedPainter::round(canvas, width * 0.5f, height * 0.5f, 2.9f, palette::kLedAmber, brightness, width * 0.5f);
}
