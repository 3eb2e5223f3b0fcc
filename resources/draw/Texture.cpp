#include "Texture.h"

#include "Palette.h"
#include "Scale.h"

#include <cmath>

float Texture::noise(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    // Unsigned arithmetic wraps on overflow, which the mixing relies on.
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // The low 16 bits, 0 to 65535, divide to 0..2 and shift to -1..1.
    return static_cast<float>(h & 0xffffu) / 32767.5f - 1.0f;
}

void Texture::brushedMetal(Canvas& canvas, int left, int top, int right, int bottom, const Colour& base, float shade,
                           std::uint32_t seed)
{
    // The rectangle in the canvas's pixels; grain and streak rows are one
    // pixel at every scale, streaks 23 units long (counted in hundredths of a
    // pixel, so that every scale steps exactly).
    const int percent = canvas.percent();
    left = tyx::gui::scaled(left, percent);
    top = tyx::gui::scaled(top, percent);
    right = tyx::gui::scaled(right, percent);
    bottom = tyx::gui::scaled(bottom, percent);
    const int period = 23 * percent;
    const float span = static_cast<float>(std::max(bottom - top - 1, 1));
    for (int y = top; y < bottom; ++y) {
        const float vertical = 1.0f + shade * (0.5f - (y - top) / span);
        for (int x = left; x < right; ++x) {
            // Long streaks: noise that changes slowly along x and fast along y.
            const int at = x * 100;
            const float streakA = noise(static_cast<std::uint32_t>(at / period), y, seed);
            const float streakB = noise(static_cast<std::uint32_t>((at + 11 * percent) / period), y, seed);
            const float along = static_cast<float>(at % period) / static_cast<float>(period);
            const float streak = streakA + (streakB - streakA) * along;
            const float grain = noise(x, y, seed + 1u);
            const float factor = vertical * (1.0f + 0.045f * streak + 0.02f * grain);
            canvas.setPixel(x, y, base.scaled(factor));
        }
    }
}

void Texture::screw(Canvas& canvas, float cx, float cy, float radius, float angle)
{
    canvas.fillSoft(Shape::circle(cx + 0.6f, cy + 0.9f, radius + 0.4f), palette::kShadow, 2.0f);
    canvas.fill(Shape::circle(cx, cy, radius), Paint::linear(cx - radius, cy - radius, Colour::rgb(170, 172, 176),
                                                             cx + radius, cy + radius, Colour::rgb(62, 63, 66)));
    canvas.fill(Shape::circle(cx, cy, radius * 0.78f),
                Paint::linear(cx - radius, cy - radius, Colour::rgb(138, 140, 145), cx + radius, cy + radius,
                              Colour::rgb(84, 85, 89)));
    // Half an arm's length. With the round caps, 0.16 of the radius, an arm ends at 0.78, exactly
    // the rim of the inner disc.
    const float c = std::cos(angle) * radius * 0.62f;
    const float s = std::sin(angle) * radius * 0.62f;
    const Colour slot = Colour::rgb(24, 24, 26);
    canvas.fill(Shape::line(cx - c, cy - s, cx + c, cy + s, radius * 0.32f), slot);
    // The same arm turned by 90 degrees.
    canvas.fill(Shape::line(cx + s, cy - c, cx - s, cy + c, radius * 0.32f), slot);
}

void Texture::engraveHorizontal(Canvas& canvas, float left, float right, float y)
{
    // Dark and light each take one row, so the groove covers y to y + 2.
    canvas.fill(Shape::rect(left, y, right, y + 1.0f), palette::kEngraveDark);
    canvas.fill(Shape::rect(left, y + 1.0f, right, y + 2.0f), palette::kEngraveLight);
}

void Texture::engraveVertical(Canvas& canvas, float x, float top, float bottom)
{
    canvas.fill(Shape::rect(x, top, x + 1.0f, bottom), palette::kEngraveDark);
    canvas.fill(Shape::rect(x + 1.0f, top, x + 2.0f, bottom), palette::kEngraveLight);
}
