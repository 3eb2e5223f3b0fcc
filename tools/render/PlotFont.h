// The small bitmap font of the waveform plots: digits, the signs and the
// lower-case letters of their labels and titles, 5 x 9 cells (a baseline under row 7,
// two rows of descender), drawn at a whole-pixel scale. Built in, so that a
// plot looks the same on every machine and needs no font file.
#pragma once

#include <functional>
#include <string>

class PlotFont {
public:
    static constexpr int kCellWidth = 5;
    static constexpr int kCellHeight = 9;
    static constexpr int kCapHeight = 7; // rows above the baseline

    explicit PlotFont(int scale) : pixelsPerDot(scale) {}

    int scale() const { return pixelsPerDot; }
    // Pixels that one character moves the pen (a column of space included).
    int advance() const { return (kCellWidth + 1) * pixelsPerDot; }
    int width(const std::string& text) const { return (int)text.size() * advance() - pixelsPerDot; }
    int height() const { return kCellHeight * pixelsPerDot; }
    int capHeight() const { return kCapHeight * pixelsPerDot; }

    // Calls `dot(x, y)` for every pixel of `text` with its cells' top left
    // corner at (x, y); characters the font lacks are left blank.
    void draw(const std::string& text, int x, int y, const std::function<void(int, int)>& dot) const;

private:
    int pixelsPerDot;
};
