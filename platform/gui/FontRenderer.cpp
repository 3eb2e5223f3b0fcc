/*
 * Rasterises characters of the embedded font on first use and answers metrics in whole pixels. The
 * constructor computes scale, ascent and descent for each font size; glyph then looks in the cache
 * before it asks stb_truetype for a bitmap. stringWidth walks UTF-8 text with nextCodepoint and
 * adds up the advances from glyph, so measuring a string also fills the cache for drawing it.
 */
#include "FontRenderer.h"

#include "EmbeddedResource.h"

#include <cmath>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace tyx::gui {

struct FontRenderer::State {
    stbtt_fontinfo info{};
    float scale[kNumFonts] = {};
    int32_t ascent[kNumFonts] = {};
    int32_t descent[kNumFonts] = {};
    std::unordered_map<uint64_t, Glyph> glyphs;
};

FontRenderer::FontRenderer(int percent) : state(std::make_unique<State>())
{
    const EmbeddedResource* font = findEmbeddedResource(kEmbeddedFontId);
    // stb_truetype keeps a pointer to the font bytes, so they must outlive this object. On failure
    // loaded stays false, and lookups give null or 0.
    if (!font || stbtt_InitFont(&state->info, font->data, stbtt_GetFontOffsetForIndex(font->data, 0)) == 0) return;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&state->info, &ascent, &descent, &gap);
    for (int32_t f = 0; f < kNumFonts; ++f) {
        float scale =
            stbtt_ScaleForPixelHeight(&state->info, static_cast<float>(fontPixelHeight(static_cast<CFont>(f))) *
                                                        static_cast<float>(percent) / 100.0f);
        state->scale[f] = scale;
        state->ascent[f] = static_cast<int32_t>(std::lround(ascent * scale));
        // The font's descent is negative below the baseline; the sign is turned to give a positive
        // distance.
        state->descent[f] = static_cast<int32_t>(std::lround(-descent * scale));
    }
    loaded = true;
}

FontRenderer::~FontRenderer() = default;

static CFont validFont(CFont font) { return font >= 0 && font < kNumFonts ? font : kNormalFont; }

const FontRenderer::Glyph* FontRenderer::glyph(CFont font, uint32_t codepoint)
{
    if (!loaded) return nullptr;
    font = validFont(font);
    // The font fills the upper 32 bits and the character the lower, so no two pairs share a key.
    const uint64_t key = (static_cast<uint64_t>(font) << 32) | codepoint;
    if (auto found = state->glyphs.find(key); found != state->glyphs.end()) return &found->second;

    const int index = stbtt_FindGlyphIndex(&state->info, static_cast<int>(codepoint));
    if (index == 0) return nullptr;
    const float scale = state->scale[font];
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&state->info, index, &advance, &bearing);
    g.advance = static_cast<int32_t>(std::lround(advance * scale));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&state->info, index, scale, scale, &x0, &y0, &x1, &y1);
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.left = x0;
    g.top = y0;
    if (g.width > 0 && g.height > 0) {
        g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
        stbtt_MakeGlyphBitmap(&state->info, g.coverage.data(), g.width, g.height, g.width, scale, scale, index);
    } else {
        // A blank such as a space has no bitmap but is still cached for its advance.
        g.width = g.height = 0;
    }
    // Pointers to elements of an unordered_map survive rehashing, so glyphs handed out earlier
    // stay valid as the cache grows.
    return &state->glyphs.emplace(key, std::move(g)).first->second;
}

int32_t FontRenderer::ascent(CFont font) { return loaded ? state->ascent[validFont(font)] : 0; }
int32_t FontRenderer::descent(CFont font) { return loaded ? state->descent[validFont(font)] : 0; }

int32_t FontRenderer::stringWidth(CFont font, const char* text)
{
    int32_t width = 0;
    if (!text) return 0;
    while (*text)
        if (const Glyph* g = glyph(font, nextCodepoint(text))) width += g->advance;
    return width;
}

uint32_t nextCodepoint(const char*& text)
{
    constexpr uint32_t kReplacement = 0xFFFD;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    uint32_t c = s[0];
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) {
        ++text;
        return kReplacement;
    }
    // Keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the steps give 2, 0x82,
    // then 0x20AC.
    c &= extra == 0 ? 0x7F : (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        // The closing zero byte also fails this test, so a character cut off by the end of the
        // text is never read past it.
        if ((s[i] & 0xC0) != 0x80) { // cut short: skip only what was read
            text += i;
            return kReplacement;
        }
        c = (c << 6) | (s[i] & 0x3F);
    }
    text += extra + 1;
    return c;
}

} // namespace tyx::gui
