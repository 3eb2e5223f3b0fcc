// A TrueType font read from a file and rasterised with stb_truetype: text is
// blended onto a canvas with the glyphs' anti-aliased coverage.
#pragma once

#include "Canvas.h"
#include "Colour.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class Align {
    left,
    centre,
    right
};

class Font {
public:
    // Throws std::runtime_error if the file cannot be read or is no font.
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Advance width in pixels of text (UTF-8) at a pixel height (ascent to
    // descent), with `tracking` extra pixels after each character.
    float width(std::string_view text, float pixelHeight, float tracking = 0.0f) const;

    // Draws text with its baseline at y; x is the left edge, centre or right
    // edge. Position, height and tracking are in the canvas's 100 % units.
    void draw(Canvas& canvas, std::string_view text, float x, float y, float pixelHeight, const Colour& colour,
              Align align = Align::left, float tracking = 0.0f) const;

private:
    struct Info;
    std::vector<unsigned char> fileData;
    std::unique_ptr<Info> info;
};
