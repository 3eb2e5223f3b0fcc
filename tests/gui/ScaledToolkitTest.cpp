// The toolkit at 150 % and 200 %: logical rectangles onto physical pixels,
// lines as wide as the scale, bitmaps from their picture at the scale (film
// strips frame by frame), text rasterised at the scale, and a frame whose
// window, dirty rectangles and pointer are physical while its views work in
// 100 % pixels.
#include "BitmapResource.h"
#include "COptionMenu.h"
#include "FontRenderer.h"
#include "GuiTestSupport.h"
#include "Scale.h"

#include <algorithm>
#include <string>

namespace tyx::test {
namespace {

using tyx::gui::RgbaSurface;
using tyx::gui::scaled;

constexpr Rgba kGround{10, 20, 30, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// The surface's pixels that are not the ground colour.
CRect inkBounds(const RgbaSurface& s)
{
    CRect out;
    for (int32_t y = 0; y < s.height(); ++y)
        for (int32_t x = 0; x < s.width(); ++x)
            if (pixelAt(s, x, y) != kGround) out = out.unite(CRect(x, y, x + 1, y + 1));
    return out;
}

int32_t inkCount(const RgbaSurface& s)
{
    int32_t count = 0;
    for (int32_t y = 0; y < s.height(); ++y)
        for (int32_t x = 0; x < s.width(); ++x)
            count += pixelAt(s, x, y) != kGround;
    return count;
}

struct ScaledCanvas {
    explicit ScaledCanvas(int percent, int32_t w = 40, int32_t h = 20)
        : surface(scaled(w, percent), scaled(h, percent)), fonts(percent), context(&surface, &fonts, nullptr)
    {
        context.setScale(percent);
        fill(surface, CRect(0, 0, surface.width(), surface.height()), kGround);
    }
    RgbaSurface surface;
    tyx::gui::FontRenderer fonts;
    CDrawContext context;
};

TEST(ScaledDrawing, RectanglesLandOnTheScaledCornerWithTheScaledSize)
{
    struct Case {
        int percent;
        CRect logical, physical;
    };
    const Case cases[] = {
        {100, CRect(1, 1, 4, 3), CRect(1, 1, 4, 3)},     {200, CRect(1, 1, 4, 3), CRect(2, 2, 8, 6)},
        {150, CRect(1, 1, 4, 3), CRect(2, 2, 7, 5)}, // 1.5 -> 2, and 3 x 2 -> 5 x 3
        {150, CRect(2, 0, 3, 1), CRect(3, 0, 5, 2)},     {150, CRect(-3, -1, 1, 1), CRect(-4, -1, 2, 2)},
        {200, CRect(-3, -1, 1, 1), CRect(-6, -2, 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + " %, logical left " + std::to_string(c.logical.left));
        ScaledCanvas canvas(c.percent);
        EXPECT_EQ(canvas.context.toPhysical(c.logical), c.physical);
        canvas.context.setFillColor({255, 255, 255, 255});
        canvas.context.fillRect(c.logical);
        EXPECT_EQ(inkBounds(canvas.surface), c.physical.intersection(CRect(0, 0, 80, 40)));
        EXPECT_EQ(inkCount(canvas.surface), c.physical.intersection(CRect(0, 0, 80, 40)).width() *
                                                c.physical.intersection(CRect(0, 0, 80, 40)).height());
    }
}

TEST(ScaledDrawing, APhysicalPointBelongsToTheLogicalPixelItLiesIn)
{
    struct Case {
        int percent;
        CPoint physical, logical;
    };
    const Case cases[] = {
        {200, CPoint(0, 1), CPoint(0, 0)},     {200, CPoint(3, 4), CPoint(1, 2)},
        {200, CPoint(-1, -2), CPoint(-1, -1)}, {150, CPoint(1, 2), CPoint(0, 1)},
        {150, CPoint(3, 4), CPoint(2, 2)},     {150, CPoint(-1, -2), CPoint(-1, -2)},
        {100, CPoint(-5, 7), CPoint(-5, 7)},   {200, CPoint(1739, 201), CPoint(869, 100)},
    };
    for (const Case& c : cases) {
        ScaledCanvas canvas(c.percent);
        EXPECT_EQ(canvas.context.toLogical(c.physical), c.logical)
            << c.percent << " %: " << c.physical.h << "," << c.physical.v;
    }
    // The clip, asked back in logical pixels, holds every pixel it cuts.
    ScaledCanvas canvas(150);
    canvas.context.setClipRect(CRect(1, 1, 4, 3));
    EXPECT_EQ(canvas.context.getClipRect(), CRect(1, 1, 5, 4));
}

// A frame of one logical pixel is as wide as the scale, each pixel blended
// once even where the edges meet (a half-transparent colour shows any pixel
// drawn twice).
TEST(ScaledDrawing, OutlinesAreOneLogicalPixelWideAndBlendedOnce)
{
    for (int percent : {150, 200}) {
        SCOPED_TRACE(percent);
        ScaledCanvas canvas(percent);
        canvas.context.setFrameColor({255, 255, 255, 128});
        const CRect logical(2, 2, 10, 8);
        canvas.context.drawRect(logical);
        const CRect outer = canvas.context.toPhysical(logical);
        const int32_t line = scaled(1, percent);
        const Rgba once{static_cast<uint8_t>((255 * 128 + 10 * 127 + 127) / 255),
                        static_cast<uint8_t>((255 * 128 + 20 * 127 + 127) / 255),
                        static_cast<uint8_t>((255 * 128 + 30 * 127 + 127) / 255), 255};
        for (int32_t y = 0; y < canvas.surface.height(); ++y)
            for (int32_t x = 0; x < canvas.surface.width(); ++x) {
                const bool inOuter = outer.pointInside(CPoint(x, y));
                const bool inInner = CRect(outer.left + line, outer.top + line, outer.right - line, outer.bottom - line)
                                         .pointInside(CPoint(x, y));
                EXPECT_EQ(pixelAt(canvas.surface, x, y), inOuter && !inInner ? once : kGround) << x << "," << y;
            }
        // A line of one logical pixel is a band as wide as the scale.
        ScaledCanvas lines(percent);
        lines.context.setFrameColor({255, 255, 255, 255});
        lines.context.moveTo(CPoint(1, 5));
        lines.context.lineTo(CPoint(20, 5));
        EXPECT_EQ(inkBounds(lines.surface),
                  CRect(scaled(1, percent), scaled(5, percent), scaled(20, percent) + line, scaled(5, percent) + line));
    }
}

// A bitmap of plain pixels has no picture at the scale: each physical pixel
// shows the logical pixel it lies in, and an offset picks the same part.
TEST(ScaledDrawing, ABitmapWithoutAPictureAtTheScaleIsItsPixelsEnlarged)
{
    RgbaSurface pixels(4, 2);
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t y = 0; y < 2; ++y)
            fill(pixels, CRect(x, y, x + 1, y + 1),
                 {static_cast<uint8_t>(40 * x + 1), static_cast<uint8_t>(y), 9, 255});
    CBitmap bitmap(pixels);
    EXPECT_EQ(&bitmap.getPixels(100), &bitmap.getPixels());
    EXPECT_EQ(bitmap.getPixels(200).width(), 8);
    EXPECT_EQ(bitmap.getPixels(150).width(), 6);
    EXPECT_EQ(bitmap.getPixels(150).height(), 3);
    ScaledCanvas canvas(200);
    bitmap.draw(&canvas.context, CRect(3, 1, 6, 3), CPoint(1, 0)); // columns 1..3
    for (int32_t y = 2; y < 6; ++y)
        for (int32_t x = 6; x < 12; ++x) {
            const int32_t column = (x - 6) / 2 + 1, row = (y - 2) / 2;
            EXPECT_EQ(pixelAt(canvas.surface, x, y)[0], 40 * column + 1) << x << "," << y;
            EXPECT_EQ(pixelAt(canvas.surface, x, y)[1], row) << x << "," << y;
        }
    EXPECT_EQ(inkCount(canvas.surface), 6 * 4);
}

// A knob's film strip as the artwork draws it at each scale: frame k drawn
// into a knob's place is rows k x scaled(frame height) and on of the
// picture at that scale, pixel for pixel.
TEST(ScaledDrawing, AFilmStripFrameIsTheFrameOfThePictureAtTheScale)
{
    constexpr int32_t kKnobId = 131, kFrameHeight = 35, kFrames = 101;
    CBitmap strip(kKnobId);
    ASSERT_TRUE(strip.isLoaded());
    ASSERT_EQ(strip.getHeight(), kFrameHeight * kFrames);
    for (int percent : {150, 200}) {
        const RgbaSurface& picture = strip.getPixels(percent);
        const int32_t frame = scaled(kFrameHeight, percent);
        ASSERT_EQ(picture.height(), frame * kFrames) << percent;
        ASSERT_EQ(picture.width(), scaled(strip.getWidth(), percent));
        for (int32_t k : {0, 1, 37, 100}) {
            SCOPED_TRACE(std::to_string(percent) + " %, frame " + std::to_string(k));
            RgbaSurface surface(picture.width() + 4, frame + 4);
            CDrawContext context(&surface, nullptr, nullptr);
            context.setScale(percent);
            const CRect place(1, 1, 1 + strip.getWidth(), 1 + kFrameHeight);
            strip.draw(&context, place, CPoint(0, k * kFrameHeight));
            const CRect at = context.toPhysical(place);
            int32_t differing = 0;
            for (int32_t y = 0; y < frame; ++y)
                for (int32_t x = 0; x < picture.width(); ++x)
                    differing +=
                        std::memcmp(surface.pixel(at.left + x, at.top + y), picture.pixel(x, k * frame + y), 3) != 0;
            EXPECT_EQ(differing, 0);
        }
    }
}

// Text at 200 % comes from the font at twice the size: about twice as wide
// and tall in physical pixels, with stems of full strength, and the width
// in logical pixels about what it is at 100 %.
TEST(ScaledDrawing, TextIsRasterisedAtTheScale)
{
    CRect ink[2];
    int32_t width[2] = {};
    for (int i = 0; i < 2; ++i) {
        const int percent = i == 0 ? 100 : 200;
        ScaledCanvas canvas(percent, 60, 20);
        canvas.context.setFont(kNormalFontVerySmall);
        canvas.context.setFontColor({255, 255, 255, 255});
        canvas.context.drawString("Tyx 70", CRect(2, 2, 58, 18), kLeftText);
        ink[i] = inkBounds(canvas.surface);
        width[i] = canvas.context.getStringWidth("Tyx 70");
    }
    // Each glyph's advance is rounded at its own size: within a tenth.
    EXPECT_NEAR(ink[1].width(), 2 * ink[0].width(), ink[0].width() / 5);
    EXPECT_NEAR(ink[1].height(), 2 * ink[0].height(), 3);
    EXPECT_NEAR(ink[1].left, 2 * ink[0].left, 2) << "the margin scales too";
    EXPECT_NEAR(width[1], width[0], width[0] / 10);
}

// A frame at 200 %: twice the window, views hit in logical pixels, redraws
// shown as physical rectangles, and a press on no view handed to the owner.
class ScaledFrameTest : public ::testing::Test {
protected:
    ScaledFrameTest()
    {
        auto owned = std::make_unique<tyx::gui::HeadlessBackend>();
        headless = owned.get();
        platform.emplace(tyx::os::Services{nullptr, nullptr, nullptr, nullptr, &headless->clock});
        editor.setWindowBackend(std::move(owned));
        editor.setHostScale(2.0);
        frame = editor.makeFrame(CRect(0, 0, 200, 100), &parentWindow);
        view = new RecordingView(CRect(50, 20, 80, 40));
        frame->addView(view);
        editor.idle();
    }
    ~ScaledFrameTest() override { editor.close(); }

    RecordingHost host;
    TestEffect effect;
    TestEditor editor{&effect};
    tyx::gui::HeadlessBackend* headless = nullptr;
    std::optional<tyx::os::ScopedPlatform> platform;
    int parentWindow = 0;
    CFrame* frame = nullptr;
    RecordingView* view = nullptr;
};

TEST_F(ScaledFrameTest, TheWindowIsPhysicalAndTheViewsLogical)
{
    EXPECT_EQ(frame->getScale(), 200);
    EXPECT_EQ(headless->screen().width(), 400);
    EXPECT_EQ(headless->screen().height(), 200);
    EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 200, 100));
    // Presses at the physical pixels of the view's corners, and just outside.
    const std::pair<CPoint, CPoint> hits[] = {
        {CPoint(100, 40), CPoint(50, 20)}, {CPoint(101, 41), CPoint(50, 20)}, {CPoint(159, 79), CPoint(79, 39)}};
    for (const auto& [physical, logical] : hits) {
        headless->queueMouseDown(physical.h, physical.v, kLButton);
        editor.idle();
        ASSERT_FALSE(view->clicks.empty());
        EXPECT_EQ(view->clicks.back().where, logical);
    }
    const size_t before = view->clicks.size();
    for (const CPoint& outside : {CPoint(99, 40), CPoint(160, 60), CPoint(120, 80)}) {
        headless->queueMouseDown(outside.h, outside.v, kLButton);
        editor.idle();
    }
    EXPECT_EQ(view->clicks.size(), before);
    // The wheel finds the view from the physical position.
    headless->queueWheel(130, 50, 1.0f);
    editor.idle();
    EXPECT_EQ(view->wheel.size(), 1u);
    // A redraw of the view is shown over its physical pixels.
    view->setDirty(true);
    editor.idle();
    EXPECT_EQ(headless->lastBlitArea(), CRect(100, 40, 160, 80));
    CPoint where;
    headless->setPointer(131, 77, 0);
    frame->getCurrentLocation(where);
    EXPECT_EQ(where, CPoint(65, 38));
}

// The option menu's pop-up at 200 %: the window below the control twice the
// size, its picture drawn at the scale, an entry chosen where it is drawn.
TEST_F(ScaledFrameTest, TheOptionMenuPopsUpAtTheScale)
{
    auto* menu = new COptionMenu(CRect(10, 10, 60, 24), nullptr, 7, nullptr, nullptr, kCheckStyle);
    for (const char* entry : {"one", "two", "three"})
        menu->addEntry(entry);
    frame->addView(menu);
    CDrawContext* context = frame->createDrawContext();
    const CRect logical = menu->popupRect(context);
    context->forget();
    const CPoint two(2 * (logical.left + 20), 2 * (logical.top + 1 + COptionMenu::kItemHeight + 7));
    headless->script({{CPoint(40, 30), kLButton}, {two, kLButton}, {two, 0}});
    headless->queueMouseDown(40, 30, kLButton);
    editor.idle();
    EXPECT_EQ(headless->popupArea(), CRect(2 * logical.left, 2 * logical.top, 2 * logical.right, 2 * logical.bottom));
    EXPECT_EQ(headless->popupScreen().width(), 2 * logical.width());
    EXPECT_EQ(headless->popupScreen().height(), 2 * logical.height());
    EXPECT_EQ(menu->getCurrent(), 1);
}

// A right press where no view lies goes to the owner's menu of scales; one
// on a view stays the view's.
TEST_F(ScaledFrameTest, ARightPressOnNoViewOpensTheOwnersMenuOfScales)
{
    headless->script({{CPoint(110, 50), kRButton}, {CPoint(110, 50), 0}});
    headless->queueMouseDown(110, 50, kRButton); // on the view
    editor.idle();
    EXPECT_EQ(headless->popupOpenCount(), 0);
    EXPECT_EQ(view->clicks.back().buttons & kRButton, kRButton);

    while (headless->scriptLeft() > 0) // the view's press took none of its states
        headless->pause(0);
    // At (10, 60) logical; "100 %" is the first entry below the pointer.
    const CPoint first(2 * (10 + 20), 2 * (60 + 1 + 7));
    headless->script({{CPoint(20, 120), kRButton}, {first, kRButton}, {first, 0}});
    headless->queueMouseDown(20, 120, kRButton);
    editor.idle();
    EXPECT_EQ(headless->popupOpenCount(), 1);
    EXPECT_EQ(headless->popupArea().left, 20);
    EXPECT_EQ(headless->popupArea().top, 120);
    EXPECT_EQ(headless->popupArea().height(), 2 * (3 * COptionMenu::kItemHeight + 2));
    EXPECT_EQ(editor.scale(), 100) << "released on 100 %";
}

} // namespace
} // namespace tyx::test
