// A committed PNG of the artwork read back as 8-bit RGBA, with the brightness
// measures the artwork's tests judge its states by.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <vector>

inline const std::filesystem::path kPngDir = std::filesystem::path(TYX_SOURCE_DIR) / "resources" / "png";

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    // Brightness as the strongest channel, so that a lit red LED counts as
    // bright as a lit green one.
    float brightness(int x, int y) const
    {
        const unsigned char* p = at(x, y);
        return static_cast<float>(std::max({p[0], p[1], p[2]}));
    }
    // Mean brightness of a rectangle (right and bottom exclusive).
    float meanBrightness(int left, int top, int right, int bottom) const
    {
        float sum = 0.0f;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                sum += brightness(x, y);
        return sum / static_cast<float>((right - left) * (bottom - top));
    }
};

// Empty when the file is missing or no PNG.
Image load(const std::filesystem::path& path);
// resources/png/<id>.png, or <percent>/<id>.png for 150 and 200.
Image loadBitmap(int id, int percent = 100);
