/*
 * Turns UTF-8 text into code points and lets stb_truetype measure and rasterise them one by one.
 * width() and draw() step through the text with the same advances, kerning and tracking, so
 * aligned text ends where it was measured to end; a change to the spacing of one belongs in the
 * other too. draw() first converts to canvas pixels, then blends each glyph's coverage in the
 * given colour.
 */
#include "Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

struct Font::Info {
    stbtt_fontinfo font;
};

namespace {

// The code points of a UTF-8 string; malformed bytes are passed as they are.
std::vector<int> codePoints(std::string_view text)
{
    std::vector<int> result;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int length = 1;
        int value = c;
        // The lead byte gives the length and the top bits. For C3 97 the value starts as 3, and
        // the second byte makes it 3 * 64 + 23 = 215, the multiplication sign.
        if (c >= 0xF0) {
            length = 4;
            value = c & 0x07;
        } else if (c >= 0xE0) {
            length = 3;
            value = c & 0x0F;
        } else if (c >= 0xC0) {
            length = 2;
            value = c & 0x1F;
        }
        // A sequence cut off by the end of the text counts as a single byte, so the loop below
        // does not read past the end.
        if (i + length > text.size()) length = 1;
        for (int k = 1; k < length; ++k)
            value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        result.push_back(length == 1 ? c : value);
        i += length;
    }
    return result;
}

} // namespace

Font::Font(const std::string& path) : info(std::make_unique<Info>())
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read font " + path);
    // The font info keeps pointing into these bytes, so fileData must stay unchanged as long as
    // the font is used.
    fileData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (fileData.empty() ||
        !stbtt_InitFont(&info->font, fileData.data(), stbtt_GetFontOffsetForIndex(fileData.data(), 0)))
        throw std::runtime_error("not a TrueType font: " + path);
}

// Defined here because unique_ptr needs the complete Info to delete it.
Font::~Font() = default;

float Font::width(std::string_view text, float pixelHeight, float tracking) const
{
    const float scale = stbtt_ScaleForPixelHeight(&info->font, pixelHeight);
    const std::vector<int> points = codePoints(text);
    float x = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&info->font, points[i], &advance, &bearing);
        x += advance * scale;
        // Kerning and tracking go between characters, so three characters get them twice and the
        // last adds only its advance.
        if (i + 1 < points.size())
            x += stbtt_GetCodepointKernAdvance(&info->font, points[i], points[i + 1]) * scale + tracking;
    }
    return x;
}

void Font::draw(Canvas& canvas, std::string_view text, float x, float y, float pixelHeight, const Colour& colour,
                Align align, float tracking) const
{
    // Rasterised at the canvas's scale: the glyphs' outlines at the size
    // they are shown, from the position brought to the canvas's pixels.
    const float s = canvas.scale();
    pixelHeight *= s;
    tracking *= s;
    x *= s;
    const float scale = stbtt_ScaleForPixelHeight(&info->font, pixelHeight);
    if (align != Align::left) {
        // Height and tracking are already in pixels here, so the width is too. With x at 100 and a
        // width of 40, centred text starts at 80 and right-aligned text at 60.
        const float w = width(text, pixelHeight, tracking);
        x -= align == Align::centre ? w * 0.5f : w;
    }
    const std::vector<int> points = codePoints(text);
    // A whole-pixel baseline keeps the glyphs on one row: y = 11 at 150 % is 16.5 and becomes 17.
    const float baseline = std::round(y * s);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The whole part places the bitmap and the fraction goes to the rasteriser, so spacing
        // stays even. Floor also works left of the canvas: -0.25 gives origin -1 and shift 0.75.
        const float originX = std::floor(x);
        const float shiftX = x - originX;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&info->font, points[i], scale, scale, shiftX, 0.0f, &x0, &y0, &x1, &y1);
        const int w = x1 - x0;
        const int h = y1 - y0;
        // A space has an empty box: nothing is drawn, but x still advances below.
        if (w > 0 && h > 0) {
            std::vector<unsigned char> coverage(static_cast<std::size_t>(w) * h);
            stbtt_MakeCodepointBitmapSubpixel(&info->font, coverage.data(), w, h, w, scale, scale, shiftX, 0.0f,
                                              points[i]);
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col)
                    canvas.blend(static_cast<int>(originX) + x0 + col, static_cast<int>(baseline) + y0 + row, colour,
                                 coverage[static_cast<std::size_t>(row) * w + col] / 255.0f);
        }
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&info->font, points[i], &advance, &bearing);
        x += advance * scale + tracking;
        if (i + 1 < points.size()) x += stbtt_GetCodepointKernAdvance(&info->font, points[i], points[i + 1]) * scale;
    }
}
