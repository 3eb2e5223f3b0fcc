// Text from the embedded TrueType font, rasterised with stb_truetype into
// 8-bit coverage and kept per font size and character, so that a string
// costs a few lookups and blends after its first use. One per frame (and
// one per pop-up picture): no process-wide cache. Made at the frame's scale,
// so text at 200 % is drawn from outlines twice the size, not enlarged.
#pragma once

#include "CFont.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tyx::gui {

class FontRenderer {
public:
    struct Glyph {
        int32_t width = 0, height = 0; // coverage bitmap size
        int32_t left = 0, top = 0;     // offset from the pen position on the baseline
        int32_t advance = 0;           // pen movement, whole pixels
        std::vector<uint8_t> coverage; // width * height, 0..255
    };

    // Every size rasterised at `percent` of its pixel height (Scale.h).
    explicit FontRenderer(int percent = 100);
    ~FontRenderer();
    FontRenderer(const FontRenderer&) = delete;
    FontRenderer& operator=(const FontRenderer&) = delete;

    bool isLoaded() const { return loaded; }
    // Null for a character the font does not hold and for missing fonts.
    const Glyph* glyph(CFont font, uint32_t codepoint);
    int32_t ascent(CFont font);                        // pixels above the baseline
    int32_t descent(CFont font);                       // pixels below the baseline (positive)
    int32_t stringWidth(CFont font, const char* text); // pixels; text is UTF-8

private:
    struct State;
    std::unique_ptr<State> state;
    bool loaded = false;
};

// Decodes one UTF-8 character at *text and moves past it; bytes that do not
// form a character come out as U+FFFD.
uint32_t nextCodepoint(const char*& text);

} // namespace tyx::gui
