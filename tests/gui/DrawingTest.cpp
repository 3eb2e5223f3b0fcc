// The software renderer on pixel values: opaque, colour-key and alpha
// bitmap drawing, offsets and clipping, rectangles and lines, text; PNG
// decoding and the embedded resources.
#include "BitmapResource.h"
#include "CBitmap.h"
#include "CDrawContext.h"
#include "EmbeddedResource.h"
#include "FontRenderer.h"
#include "GuiTestSupport.h"
#include "PixelDifference.h"

#include <algorithm>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace tyx::test {
namespace {

using tyx::gui::RgbaSurface;

// The channels all differ and none is 0 or 255, so a swapped channel, an untouched pixel and a
// pixel cleared to black can be told apart. Every expected blend below is worked out over this
// colour.
constexpr Rgba kGround{10, 20, 30, 255};
constexpr Rgba kMagenta{255, 0, 255, 255};
constexpr Rgba kBlue{100, 150, 200, 255};
constexpr Rgba kHalfRed{200, 0, 0, 128};

// A 4 x 1 bitmap: magenta key, opaque blue, half-transparent red, magenta
// with alpha 0.
CBitmap* makeSampleBitmap()
{
    // The four pixels sit in one row, so a column number alone says which kind of pixel a check
    // looks at. The caller gets the creator's reference and gives it back with forget().
    RgbaSurface pixels(4, 1);
    fill(pixels, CRect(0, 0, 1, 1), kMagenta);
    fill(pixels, CRect(1, 0, 2, 1), kBlue);
    fill(pixels, CRect(2, 0, 3, 1), kHalfRed);
    // Has the key colour and alpha 0 at once: opaque drawing must still show it as solid magenta,
    // while an alpha blend must leave it out even though that ignores the key.
    fill(pixels, CRect(3, 0, 4, 1), {255, 0, 255, 0});
    return new CBitmap(pixels);
}

// The context holds pointers to the two members before it, so the order of declaration matters:
// surface and fonts are built first and destroyed last. For the same reason a Canvas must not be
// copied, since the copy's context would still draw on the first one's surface.
struct Canvas {
    Canvas() : surface(8, 4), context(&surface, &fonts, nullptr) { fill(surface, CRect(0, 0, 8, 4), kGround); }
    RgbaSurface surface;
    tyx::gui::FontRenderer fonts;
    CDrawContext context;
};

// Opaque drawing copies every pixel and ignores alpha; the colour key
// leaves magenta out and blends the rest by its alpha. Neither touches
// anything beyond the destination.
TEST(BitmapDrawing, OpaqueAndColourKeyedPixels)
{
    // The two methods share one signature, so a pointer to member can choose between them. The
    // alpha blend takes an extra argument and has its own test.
    struct Case {
        const char* name;
        void (CBitmap::*draw)(CDrawContext*, const CRect&, const CPoint&) const;
        std::array<Rgba, 5> row; // the first five pixels of the canvas's top row
    } cases[] = {
        {"opaque", &CBitmap::draw, {kMagenta, kBlue, Rgba{200, 0, 0, 255}, kMagenta, kGround}},
        // (200 * 128 + 10 * 127 + 127) / 255 = 105; (20 * 127 + 127) / 255 = 10; (30 * 127 + 127) / 255 = 15
        {"colour key", &CBitmap::drawTransparent, {kGround, kBlue, Rgba{105, 10, 15, 255}, kGround, kGround}},
    };
    // Each case gets a fresh canvas, because a blend depends on what is already there and the
    // second case would otherwise mix with the first one's pixels.
    for (const Case& c : cases) {
        Canvas canvas;
        CBitmap* bitmap = makeSampleBitmap();
        (bitmap->*c.draw)(&canvas.context, CRect(0, 0, 4, 1), CPoint());
        // Column 4 lies just past the four-pixel destination, so it must still show the ground.
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(pixelAt(canvas.surface, x, 0), c.row[x]) << c.name << ", x " << x;
        bitmap->forget();
    }
}

TEST(BitmapDrawing, AlphaBlendWeighsEveryPixelByTheGivenAlpha)
{
    // The given alpha multiplies the bitmap's own, which is 255 for the two pixels compared with a
    // colour here, so 128 is the weight itself. For magenta at 128 that makes (255 * 128 + 10 *
    // 127 + 127) / 255 = 133 for red, (20 * 127 + 127) / 255 = 10 for green and (255 * 128 + 30 *
    // 127 + 127) / 255 = 143 for blue.
    struct Case {
        uint8_t alpha;
        Rgba blue;    // the opaque blue pixel over the ground
        Rgba magenta; // the key colour is not special here
    } cases[] = {
        {255, kBlue, kMagenta},
        {0, kGround, kGround},
        // (100 * 128 + 10 * 127 + 127) / 255 = 55, (150 * 128 + 20 * 127 + 127) / 255 = 85, ...
        {128, {55, 85, 115, 255}, {133, 10, 143, 255}},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        CBitmap* bitmap = makeSampleBitmap();
        bitmap->drawAlphaBlend(&canvas.context, CRect(0, 0, 4, 1), CPoint(), c.alpha);
        EXPECT_EQ(pixelAt(canvas.surface, 1, 0), c.blue) << int(c.alpha);
        EXPECT_EQ(pixelAt(canvas.surface, 0, 0), c.magenta) << int(c.alpha);
        EXPECT_EQ(pixelAt(canvas.surface, 3, 0), kGround) << "alpha 0 in the bitmap stays invisible";
        bitmap->forget();
    }
}

TEST(BitmapDrawing, OffsetSelectsThePartAndEdgesCut)
{
    // One canvas serves all three parts of the test. Each part draws into a row of its own (2,
    // then 1, then 3), so pixels left by an earlier part can't satisfy a later check.
    Canvas canvas;
    CBitmap* bitmap = makeSampleBitmap();
    // From offset (1, 0): blue lands at x = 5; the bitmap ends after 3 pixels.
    bitmap->draw(&canvas.context, CRect(5, 2, 9, 3), CPoint(1, 0));
    EXPECT_EQ(pixelAt(canvas.surface, 5, 2), kBlue);
    // Bitmap column 3 lands here: 5 + (3 - 1) = 7. Its alpha is 0, yet plain drawing shows it as
    // solid magenta.
    EXPECT_EQ(pixelAt(canvas.surface, 7, 2), kMagenta);
    EXPECT_EQ(pixelAt(canvas.surface, 4, 2), kGround);
    EXPECT_EQ(pixelAt(canvas.surface, 5, 3), kGround) << "the bitmap is one row high";
    // The clip rectangle cuts too.
    canvas.context.setClipRect(CRect(0, 0, 2, 4));
    // The destination is four pixels wide but the clip ends at x = 2, so only bitmap columns 0 and
    // 1 arrive.
    bitmap->draw(&canvas.context, CRect(0, 1, 4, 2));
    EXPECT_EQ(pixelAt(canvas.surface, 1, 1), kBlue);
    EXPECT_EQ(pixelAt(canvas.surface, 2, 1), kGround);
    // A negative destination corner shows the inner part.
    canvas.context.resetClipRect();
    bitmap->draw(&canvas.context, CRect(-1, 3, 3, 4));
    // With the left edge at -1, bitmap column 0 falls off the canvas and column 1 lands at x = 0.
    // Moving the bitmap to the edge instead of cutting it would show magenta here.
    EXPECT_EQ(pixelAt(canvas.surface, 0, 3), kBlue);
    bitmap->forget();
}

TEST(ShapeDrawing, RectanglesAndLines)
{
    Canvas canvas;
    // Painting the canvas black first replaces the ground's red of 10, so the check beside the
    // outline can ask for exactly 0.
    canvas.context.setFillColor({0, 0, 0, 255});
    canvas.context.fillRect(CRect(0, 0, 8, 4));
    canvas.context.setFrameColor({255, 255, 255, 255});
    // Right and bottom are exclusive: the outline runs through columns 1 to 4 and rows 0 to 3.
    // That is 16 pixels less the 2 x 2 inside, so 12, and column 5 stays black.
    canvas.context.drawRect(CRect(1, 0, 5, 4));
    int lit = 0;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x)
            lit += canvas.surface.pixel(x, y)[0] == 255;
    EXPECT_EQ(lit, 12) << "the outline of a 4 x 4 rectangle, inside its edges";
    EXPECT_EQ(canvas.surface.pixel(5, 0)[0], 0);

    // This canvas keeps its ground, whose red is 10, so counting red values of 255 finds the
    // line's pixels alone.
    Canvas lines;
    lines.context.setFrameColor({255, 255, 255, 255});
    lines.context.moveTo(CPoint(0, 0));
    lines.context.lineTo(CPoint(7, 3));
    EXPECT_EQ(lines.surface.pixel(0, 0)[0], 255);
    EXPECT_EQ(lines.surface.pixel(7, 3)[0], 255);
    int onLine = 0;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x)
            onLine += lines.surface.pixel(x, y)[0] == 255;
    // The line spans 8 columns and only 4 rows, so it steps along x. Both end points belong to it,
    // which gives 7 - 0 + 1 = 8 pixels; a line that left out its last point would give 7.
    EXPECT_EQ(onLine, 8) << "one pixel per column";
}

TEST(TextDrawing, TextLandsInsideItsRectangleInTheFontColour)
{
    // The counting below takes any red value other than 0 as text, so it relies on a new surface
    // starting out as zeros.
    RgbaSurface surface(60, 20);
    tyx::gui::FontRenderer fonts;
    ASSERT_TRUE(fonts.isLoaded()) << "the font is embedded";
    CDrawContext context(&surface, &fonts, nullptr);
    context.setFont(kNormalFontVerySmall);
    context.setFontColor({255, 255, 255, 255});
    const CRect box(10, 5, 50, 15);
    context.drawString("Tyx 70", box, kCenterText);
    int inside = 0, outside = 0, strongest = 0;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 60; ++x) {
            // With a white font over black, the red channel alone tells how strongly a pixel is
            // covered.
            const uint8_t value = surface.pixel(x, y)[0];
            if (value == 0) continue;
            (box.pointInside(CPoint(x, y)) ? inside : outside)++;
            strongest = std::max<int>(strongest, value);
        }
    // Needed beside the next check, which would also hold if no text were drawn at all.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(strongest, 200) << "stems are nearly solid";
    EXPECT_GT(context.getStringWidth("Tyx 70"), context.getStringWidth("Tyx"));
    EXPECT_EQ(context.getStringWidth(""), 0);
}

TEST(Utf8, DecodesCharactersAndReplacesBrokenBytes)
{
    // One character each of one, two and three bytes, then two broken ones: FF can't start a UTF-8
    // sequence, and the last C3 announces a second byte but meets the terminator. As an example,
    // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. Each call moves the pointer past what it read, so the
    // order of the checks matters.
    const char* text = "a\xC3\xA9\xE2\x9C\x93\xFF\xC3";
    EXPECT_EQ(tyx::gui::nextCodepoint(text), U'a');
    EXPECT_EQ(tyx::gui::nextCodepoint(text), 0xE9u);
    EXPECT_EQ(tyx::gui::nextCodepoint(text), 0x2713u);
    EXPECT_EQ(tyx::gui::nextCodepoint(text), 0xFFFDu);
    EXPECT_EQ(tyx::gui::nextCodepoint(text), 0xFFFDu) << "cut short at the end";
    // The cut-off sequence must stop at the terminator and not step over it, or a loop that reads
    // until the 0 would run past the end of the string.
    EXPECT_EQ(*text, 0);
}

// The write callback for stb_image_write; context is the vector handed to stbi_write_png_to_func.
// It appends, so output that came in several pieces would still be collected whole and in order.
void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

TEST(BitmapLoading, DecodesPngBytesAndTurnsBadInputIntoAnEmptyBitmap)
{
    // Only the bottom right pixel differs, and it alone is half transparent, so the two pixel
    // checks notice flipped rows or columns as well as a lost alpha.
    RgbaSurface pixels(3, 2);
    fill(pixels, CRect(0, 0, 3, 2), kBlue);
    fill(pixels, CRect(2, 1, 3, 2), kHalfRed);
    std::vector<uint8_t> png;
    // The 4 is the number of channels per pixel and the stride is in bytes. The function returns 0
    // on failure.
    ASSERT_NE(stbi_write_png_to_func(appendBytes, &png, 3, 2, 4, pixels.pixels(), pixels.stride()), 0);

    CBitmap* decoded = new CBitmap(png.data(), png.size());
    EXPECT_EQ(decoded->getWidth(), 3);
    EXPECT_EQ(decoded->getHeight(), 2);
    EXPECT_EQ(pixelAt(decoded->getPixels(), 0, 0), kBlue);
    EXPECT_EQ(pixelAt(decoded->getPixels(), 2, 1), kHalfRed);
    decoded->forget();

    // Half of a valid file keeps the PNG signature at its start, so the decoder has to fail on the
    // missing rest and not on the first bytes.
    std::vector<uint8_t> damaged(png.begin(), png.begin() + png.size() / 2);
    const uint8_t noise[] = {1, 2, 3, 4, 5};
    // Four ways to get no picture: a file cut short, bytes that are no PNG, no bytes at all, and
    // an id without a resource. The constructors can't return an error, so isLoaded() is what
    // tells, and these objects still need their forget().
    CBitmap* broken[] = {new CBitmap(damaged.data(), damaged.size()), new CBitmap(noise, sizeof noise),
                         new CBitmap(nullptr, 0), new CBitmap(4999)};
    for (CBitmap* bitmap : broken) {
        EXPECT_FALSE(bitmap->isLoaded());
        EXPECT_EQ(bitmap->getWidth(), 0);
        Canvas canvas;
        bitmap->draw(&canvas.context, CRect(0, 0, 8, 4));
        bitmap->drawTransparent(&canvas.context, CRect(0, 0, 8, 4));
        // An alpha of 200 matters here: with 0 even a loaded bitmap would draw nothing.
        bitmap->drawAlphaBlend(&canvas.context, CRect(0, 0, 8, 4), CPoint(), 200);
        EXPECT_EQ(pixelAt(canvas.surface, 0, 0), kGround) << "draws nothing";
        bitmap->forget();
    }
}

TEST(EmbeddedResources, FontAndEveryEmbeddedBitmapDecode)
{
    const auto* font = tyx::gui::findEmbeddedResource(tyx::gui::kEmbeddedFontId);
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->size, 100000u);
    EXPECT_EQ(tyx::gui::findEmbeddedResource(4999), nullptr);
    int bitmaps = 0;
    for (int32_t id = 128; id < 1000; ++id) {
        const auto* resource = tyx::gui::findEmbeddedResource(id);
        // An id without an embedded resource is no failure, so the loop also passes where bitmaps
        // are kept elsewhere. The count goes into the test report instead of being checked.
        if (!resource) continue;
        ++bitmaps;
        CBitmap* bitmap = new CBitmap(id);
        EXPECT_TRUE(bitmap->isLoaded()) << "resource " << id;
        EXPECT_EQ(bitmap->getResourceId(), id);
        bitmap->forget();
    }
    RecordProperty("embeddedBitmaps", bitmaps);
}

// Wherever the platform keeps them (embedded PNG, or the module's bitmap
// resources on Windows), the panel's ids 128..155 and the strip's 989..999
// give bitmaps, and ids beside them none.
TEST(BitmapResources, EveryPanelAndStripIdLoads)
{
    const auto loads = [](int32_t id) {
        CBitmap* bitmap = new CBitmap(id);
        // Read before forget(), which may destroy the bitmap.
        const bool loaded = bitmap->isLoaded();
        bitmap->forget();
        return loaded;
    };
    for (int32_t id = 128; id <= 155; ++id)
        EXPECT_TRUE(loads(id)) << id;
    for (int32_t id = 989; id <= 999; ++id)
        EXPECT_TRUE(loads(id)) << id;
    // 127, 156, 988 and 1000 are the direct neighbours of the two ranges, so a bound that is off
    // by one shows up here.
    for (int32_t id : {0, 1, 127, 156, 988, 1000, 70000})
        EXPECT_FALSE(loads(id)) << id;
}

// Every bitmap also at 150 % and 200 %, at the size the panel places it:
// scaled(width) wide and n frames of scaled(frame height), for a frame count
// n that the 100 % height is made of. The 100 % lookup is the one without a
// percent. Any other percent, and ids beside the bitmaps' (the 150 % and
// 200 % pictures' own resource ids among them), give nothing and leave the
// surface as it was.
TEST(BitmapResources, EveryIdLoadsAtEveryScaleAtItsScaledSize)
{
    std::vector<int32_t> ids;
    for (int32_t id = 128; id <= 155; ++id)
        ids.push_back(id);
    for (int32_t id = 989; id <= 999; ++id)
        ids.push_back(id);
    for (const int32_t id : ids) {
        SCOPED_TRACE("bitmap " + std::to_string(id));
        gui::RgbaSurface plain;
        gui::RgbaSurface base;
        ASSERT_TRUE(gui::loadBitmapResource(id, plain));
        ASSERT_TRUE(gui::loadBitmapResource(id, 100, base));
        EXPECT_EQ(differingPixels(base, plain).count, 0);
        for (const int percent : {150, 200}) {
            gui::RgbaSurface pixels;
            ASSERT_TRUE(gui::loadBitmapResource(id, percent, pixels)) << percent;
            EXPECT_EQ(pixels.width(), gui::scaled(base.width(), percent)) << percent;
            // The frame count isn't known here, so every divisor of the 100 % height is tried.
            // Frames are scaled one by one and then multiplied, because rounding the whole strip
            // can differ: 60 rows in 4 frames of 15 make 22.5 rows per frame at 150 %, so a whole
            // number times 4, 88 or 92, and not 90.
            bool framesFit = false;
            for (int32_t frames = 1; frames <= base.height(); ++frames)
                framesFit = framesFit || (base.height() % frames == 0 &&
                                          pixels.height() == gui::scaled(base.height() / frames, percent) * frames);
            EXPECT_TRUE(framesFit) << percent << ": " << pixels.height() << " rows for " << base.height();
        }
    }
    for (const int percent : {0, 99, 101, 125, 175, 300, -100, 10000}) {
        // The 3 x 2 size is a marker: a lookup that cleared or resized the surface before failing
        // would change the width.
        gui::RgbaSurface untouched(3, 2);
        EXPECT_FALSE(gui::loadBitmapResource(128, percent, untouched)) << percent;
        EXPECT_EQ(untouched.width(), 3);
    }
    for (const int percent : {100, 150, 200})
        for (const int32_t id : {0, 1, 127, 156, 988, 1000, 10128, 20128, 30128, -128, 70000}) {
            gui::RgbaSurface untouched(3, 2);
            EXPECT_FALSE(gui::loadBitmapResource(id, percent, untouched)) << id << " at " << percent;
            EXPECT_EQ(untouched.width(), 3);
        }
}

} // namespace
} // namespace tyx::test
