// A picture in memory: width x height pixels, 4 bytes each in the order
// red, green, blue, alpha, rows top to bottom without padding (stride =
// 4 * width). The frame draws into one of these and hands it to the window
// backend; bitmaps keep their pixels in one too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tyx::gui {

class RgbaSurface {
public:
    RgbaSurface() = default;
    RgbaSurface(int32_t width, int32_t height);

    void resize(int32_t width, int32_t height); // contents become transparent black
    int32_t width() const { return w; }
    int32_t height() const { return h; }
    bool isEmpty() const { return w <= 0 || h <= 0; }

    uint8_t* pixels() { return data.data(); }
    const uint8_t* pixels() const { return data.data(); }
    uint8_t* pixel(int32_t x, int32_t y) { return data.data() + 4 * (static_cast<size_t>(y) * w + x); }
    const uint8_t* pixel(int32_t x, int32_t y) const { return data.data() + 4 * (static_cast<size_t>(y) * w + x); }
    int32_t stride() const { return 4 * w; }

    bool savePng(const char* path) const; // false when it cannot be written

private:
    int32_t w = 0;
    int32_t h = 0;
    std::vector<uint8_t> data;
};

} // namespace tyx::gui
