/*
 * Keeps the picture as one row-major vector of opaque colours and composites onto it. Both fills
 * end in fillWith(), which asks the shape for a distance and the paint for a colour at each
 * pixel's centre, then hands the result to blend(). Writes outside the picture are dropped in
 * setPixel() and blend(), so callers may draw across the edges. Stored alpha stays 1 throughout,
 * which lets blend() use a plain mix.
 */
#include "Canvas.h"

#include "Scale.h"

#include <algorithm>
#include <cmath>

Canvas::Canvas(int width, int height, const Colour& fill) : Canvas(width, height, 100, fill) {}

Canvas::Canvas(int width, int height, int percent, const Colour& fill)
    : pixelWidth(width),
      pixelHeight(height),
      scalePercent(percent),
      scaleFactor(percent / 100.0f),
      pixels(static_cast<std::size_t>(width) * height, fill.withAlpha(1.0f))
{}

Canvas Canvas::atScale(int width, int height, int percent, const Colour& fill)
{
    return Canvas(tyx::gui::scaled(width, percent), tyx::gui::scaled(height, percent), percent, fill);
}

// Reads are not bounds-checked, unlike writes: x and y must lie inside the canvas, which is why
// crop() clamps first.
Colour Canvas::pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * pixelWidth + x]; }

void Canvas::setPixel(int x, int y, const Colour& colour)
{
    if (x < 0 || y < 0 || x >= pixelWidth || y >= pixelHeight) return;
    pixels[static_cast<std::size_t>(y) * pixelWidth + x] = colour.withAlpha(1.0f);
}

void Canvas::blend(int x, int y, const Colour& colour, float coverage)
{
    if (x < 0 || y < 0 || x >= pixelWidth || y >= pixelHeight) return;
    const float t = std::clamp(coverage * colour.a, 0.0f, 1.0f);
    if (t <= 0.0f) return;
    Colour& target = pixels[static_cast<std::size_t>(y) * pixelWidth + x];
    // Alpha has already gone into t, so the colour is mixed in as opaque; otherwise it would count
    // twice and the stored alpha would fall below 1.
    target = target.mix(colour.withAlpha(1.0f), t);
}

void Canvas::fill(const Shape& shape, const Paint& paint) { fillWith(shape, paint, 1.0f); }

void Canvas::fillSoft(const Shape& shape, const Paint& paint, float blur)
{
    // Blur is given in units, softness in pixels: 2.5 becomes 5 at 200 %. The minimum of 1 keeps
    // the edge anti-aliased and the divisor in fillWith() above zero.
    fillWith(shape, paint, std::max(blur * scaleFactor, 1.0f));
}

// Coverage falls from 1 to 0 across `softness` pixels centred on the edge: one
// pixel gives ordinary anti-aliasing, more gives a blurred edge. Each pixel's
// centre is taken back to 100 % units for the shape and the paint, and the
// distance to the edge brought to pixels.
void Canvas::fillWith(const Shape& shape, const Paint& paint, float softness)
{
    const float s = scaleFactor;
    // Coverage reaches zero half the softness outside the edge; the extra pixel leaves room for
    // rounding.
    const float margin = softness * 0.5f + 1.0f;
    const int x0 = std::max(0, static_cast<int>(std::floor(shape.left() * s - margin)));
    const int y0 = std::max(0, static_cast<int>(std::floor(shape.top() * s - margin)));
    const int x1 = std::min(pixelWidth, static_cast<int>(std::ceil(shape.right() * s + margin)));
    const int y1 = std::min(pixelHeight, static_cast<int>(std::ceil(shape.bottom() * s + margin)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float px = (x + 0.5f) / s;
            const float py = (y + 0.5f) / s;
            // Distance counts as positive outside the shape. With softness 1, a centre on the edge
            // gets 0.5 and one a quarter pixel outside gets 0.25; with softness 5, one pixel
            // outside still gets 0.3.
            const float coverage = std::clamp(0.5f - shape.distance(px, py) * s / softness, 0.0f, 1.0f);
            if (coverage > 0.0f) blend(x, y, paint.at(px, py), coverage);
        }
    }
}

Canvas Canvas::crop(int left, int top, int width, int height) const
{
    Canvas result(width, height, scalePercent);
    // Positions beyond the source repeat its nearest edge pixel.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            result.setPixel(x, y,
                            pixel(std::clamp(left + x, 0, pixelWidth - 1), std::clamp(top + y, 0, pixelHeight - 1)));
    return result;
}

void Canvas::draw(const Canvas& source, int left, int top)
{
    // Copies pixel for pixel without blending, and the two scales play no part.
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            setPixel(left + x, top + y, source.pixel(x, y));
}

Canvas Canvas::enlarged(int factor) const
{
    // The result has scale 100, whatever this canvas has. Integer division repeats pixels: at
    // factor 2, columns 2 and 3 both read source column 1.
    Canvas result(pixelWidth * factor, pixelHeight * factor);
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            result.setPixel(x, y, pixel(x / factor, y / factor));
    return result;
}

std::vector<std::uint8_t> Canvas::toRgba8() const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels.size() * 4);
    const auto channel = [](float value) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    for (const Colour& c : pixels) {
        bytes.push_back(channel(c.r));
        bytes.push_back(channel(c.g));
        bytes.push_back(channel(c.b));
        bytes.push_back(255);
    }
    return bytes;
}
