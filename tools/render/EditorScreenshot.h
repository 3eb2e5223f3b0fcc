// The plug-in's editor drawn without a window, through Tyx70's own
// vendor-specific request: effVendorSpecific with index 'TxSn' (the four
// bytes T x S n, most significant first) and ptr a record of width, height
// and an RGBA buffer of that size (the size effEditGetRect answers). The
// plug-in answers 1 when it has drawn its panel into the buffer. A plug-in
// that does not know the request answers 0, and the tool says so.
#pragma once

#include "Effect.h"

#include <cstdint>
#include <string>
#include <vector>

class EditorScreenshot {
public:
    static constexpr VstInt32 kRequest = ('T' << 24) | ('x' << 16) | ('S' << 8) | 'n';

    // The record the request passes, as the plug-in reads it.
    struct Request {
        int32_t width;
        int32_t height;
        uint8_t* rgba; // 4 bytes per pixel, rows top to bottom
    };

    // Asks the effect for its panel; false with a one-line message otherwise.
    bool take(const Effect& effect, std::string& error);
    // Writes the picture as PNG.
    bool save(const std::string& path, std::string& error) const;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};
