// Colours of the artwork: straight (not premultiplied) RGBA, each channel 0..1.
#pragma once

#include <algorithm>

struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    static constexpr Colour rgb(int red, int green, int blue, float alpha = 1.0f)
    {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha};
    }

    Colour withAlpha(float alpha) const { return {r, g, b, alpha}; }

    // Linear blend: t = 0 gives this colour, t = 1 gives other.
    Colour mix(const Colour& other, float t) const
    {
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
    }

    // Multiplies the colour channels; factors above 1 lighten, clamped at white.
    Colour scaled(float factor) const
    {
        return {std::min(1.0f, r * factor), std::min(1.0f, g * factor), std::min(1.0f, b * factor), a};
    }
};
