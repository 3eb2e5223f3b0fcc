// The frame: which view gets a click, the wheel and a drop; the modal
// view; redrawing only what changed with one blit per idle; bitmaps shared
// by reference counting; and a golden image of a frame with a few
// controls.
#include "GoldenRegeneration.h"
#include "CAnimKnob.h"
#include "CDragContainer.h"
#include "CKickButton.h"
#include "CMovieBitmap.h"
#include "COnOffButton.h"
#include "CParamDisplay.h"
#include "GuiTestSupport.h"
#include "PixelDifference.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace tyx::test {
namespace {

using tyx::gui::PointerState;

// Three views in a 200 x 100 frame, with free space to the right of x = 100 and below y = 50 for
// events that should reach no view. The views record what they get, and the tests compare those
// records.
class Dispatch : public GuiTest {
protected:
    Dispatch()
    {
        // Two views meeting at x = 50, a third one overlapping both.
        left = new RecordingView(CRect(0, 0, 50, 50));
        right = new RecordingView(CRect(50, 0, 100, 50));
        // Added last and laid across the seam, this view must win over both neighbours wherever it
        // covers them.
        over = new RecordingView(CRect(40, 10, 60, 20));
        for (CView* view : {left, right, over})
            frame->addView(view);
    }
    // Plain pointers for the tests to look through; after addView the views belong to the frame,
    // so nothing here releases them.
    RecordingView* left;
    RecordingView* right;
    RecordingView* over;
};

TEST_F(Dispatch, GetViewAtFindsTheLastAddedViewWhoseAreaHoldsThePoint)
{
    // The points sit on both sides of each edge, since left and top belong to a view while right
    // and bottom don't: x = 49 is still the left view, x = 50 the right one, and x = 60 is already
    // past the upper one.
    struct Case {
        CPoint where;
        CView* view;
    } cases[] = {
        {CPoint(0, 0), left},       {CPoint(49, 49), left},    {CPoint(50, 0), right},   {CPoint(99, 49), right},
        {CPoint(45, 15), over},     {CPoint(59, 19), over},    {CPoint(60, 19), right},  {CPoint(45, 20), left},
        {CPoint(100, 10), nullptr}, {CPoint(10, 50), nullptr}, {CPoint(-1, 0), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame->getViewAt(c.where), c.view) << c.where.h << ", " << c.where.v;

    // An empty mouse area takes the view out of the search although its size stays the same, so
    // the point falls through to the view below it.
    over->setMouseableArea(CRect(0, 0, 0, 0));
    EXPECT_EQ(frame->getViewAt(CPoint(45, 15)), left) << "the mouse area counts, not the size";
}

TEST_F(Dispatch, ClicksGoToTheViewUnderThemWithTheRealButtons)
{
    click(45, 15, kLButton | kShift);
    click(70, 30, kRButton);
    // Inside the frame but beside every view, so the click has to vanish; the counts below would
    // show it if it went to a neighbour.
    click(150, 30, kLButton); // over no view
    // An ASSERT and not an EXPECT, because the next line reads the first element and must not run
    // on an empty list.
    ASSERT_EQ(over->clicks.size(), 1u);
    EXPECT_EQ(over->clicks[0].buttons, kLButton | kShift);
    ASSERT_EQ(right->clicks.size(), 1u);
    EXPECT_EQ(right->clicks[0].buttons, kRButton);
    EXPECT_EQ(right->clicks[0].where, CPoint(70, 30));
    EXPECT_TRUE(left->clicks.empty());
}

TEST_F(Dispatch, ModalViewTakesClicksInsideItAndEveryWheelTurn)
{
    auto* modal = new RecordingView(CRect(0, 0, 30, 30));
    ASSERT_TRUE(frame->setModalView(modal));
    auto* second = new RecordingView(CRect(0, 0, 10, 10));
    EXPECT_FALSE(frame->setModalView(second)) << "one modal view at a time";
    // The refused view was not taken over, so the test still holds its only reference and has to
    // release it.
    second->forget();
    EXPECT_EQ(frame->getCurrentView(), modal);

    click(10, 10, kLButton); // inside the modal view (and over `left`)
    click(70, 30, kLButton); // outside: nobody
    // The position lies over the right view and outside the modal one. Unlike a click there, which
    // is lost, the wheel still goes to the modal view. The turn waits in the backend's queue until
    // idle() handles it.
    headless->queueWheel(70, 30, 1.0f);
    editor.idle();
    EXPECT_EQ(modal->clicks.size(), 1u);
    EXPECT_TRUE(left->clicks.empty());
    EXPECT_TRUE(right->clicks.empty());
    EXPECT_EQ(modal->wheel, (std::vector<float>{1.0f}));
    EXPECT_TRUE(right->wheel.empty());

    EXPECT_TRUE(frame->setModalView(nullptr));
    modal->forget(); // handed back to us
    click(70, 30, kLButton);
    EXPECT_EQ(right->clicks.size(), 1u);
}

TEST_F(Dispatch, WheelGoesToTheViewAtThePosition)
{
    // All three turns are queued before a single idle(), so each must be delivered by its own
    // position. The first lies where two views overlap and goes to the upper one, and the last
    // lies over no view and is dropped.
    headless->queueWheel(45, 15, -2.0f);
    headless->queueWheel(10, 40, 1.0f);
    headless->queueWheel(150, 80, 1.0f);
    editor.idle();
    EXPECT_EQ(over->wheel, (std::vector<float>{-2.0f}));
    EXPECT_EQ(left->wheel, (std::vector<float>{1.0f}));
    EXPECT_TRUE(right->wheel.empty());
}

TEST_F(Dispatch, DropsAreRefusedEverywhere)
{
    CDragContainer files({"/tmp/bank.tyb"});
    // Three routes are tried: the frame at a point over a view, the frame over empty space, and a
    // view asked directly.
    EXPECT_FALSE(frame->onDrop(&files, CPoint(10, 10)));
    EXPECT_FALSE(frame->onDrop(&files, CPoint(150, 80)));
    EXPECT_FALSE(left->onDrop(&files, CPoint(10, 10)));
}

TEST_F(Dispatch, ModalViewStillOpenWhenTheFrameGoesIsReleased)
{
    // Sets the caller's flag from its destructor, so the test can see the release without touching
    // the destroyed object. The flag has to outlive the view.
    struct Counted : RecordingView {
        Counted(bool* gone) : RecordingView(CRect(0, 0, 10, 10)), gone(gone) {}
        ~Counted() override { *gone = true; }
        bool* gone;
    };
    bool gone = false;
    ASSERT_TRUE(frame->setModalView(new Counted(&gone)));
    // Nobody took the modal view back with setModalView(nullptr), so the reference given to the
    // frame must be dropped as the frame closes.
    editor.close();
    EXPECT_TRUE(gone);
}

// Five knobs, 20 pixels wide with gaps of 10, share one strip of 101 frames. A value of v shows
// frame 100 * v, so reading the frame number back from the picture tells which value was last
// drawn. Knob i covers x from 10 + 30 * i to 30 + 30 * i.
class Redraw : public GuiTest {
protected:
    Redraw()
    {
        strip = makeStrip(20, 20, 101);
        for (int i = 0; i < 5; ++i) {
            knobs[i] = new CAnimKnob(CRect(10 + 30 * i, 10, 30 + 30 * i, 30), nullptr, i, 101, 20, strip);
            frame->addView(knobs[i]);
        }
        // Gives up the creator's reference; the knobs' own references keep the strip alive.
        strip->forget();
        // This idle makes the first blit, so the tests count on from 1.
        editor.idle(); // the first picture
    }
    CBitmap* strip;
    CAnimKnob* knobs[5];
};

TEST_F(Redraw, FirstIdleDrawsEverythingThenNothingChangedMeansNoBlit)
{
    EXPECT_EQ(headless->blitCount(), 1);
    EXPECT_EQ(headless->lastBlitArea(), CRect(0, 0, 200, 100));
    for (int i = 0; i < 3; ++i)
        editor.idle();
    EXPECT_EQ(headless->blitCount(), 1);
}

// The blit's rectangles from left to right.
std::vector<CRect> areasOf(const tyx::gui::DirtyRectangles& areas)
{
    // The order inside the list depends on how rectangles were joined, so it is sorted before
    // comparing. The left edge is enough as a key because no two areas expected here share one.
    std::vector<CRect> sorted(areas.begin(), areas.end());
    std::sort(sorted.begin(), sorted.end(), [](const CRect& a, const CRect& b) { return a.left < b.left; });
    return sorted;
}

TEST_F(Redraw, ChangedViewsAreRedrawnWithOneBlitOfTheirOwnRectangles)
{
    knobs[1]->setValue(0.5f);
    editor.idle();
    EXPECT_EQ(headless->blitCount(), 2);
    // The blit must cover the knob's own rectangle exactly, not the whole frame as the first one
    // did.
    EXPECT_EQ(headless->lastBlitArea(), knobs[1]->getViewSize());
    EXPECT_EQ(stripFrameAt(headless->screen(), 45, 20), 50);

    // Far apart: two rectangles, not the span between them.
    knobs[0]->setValue(0.25f);
    // Knob 0 ends at x = 30 and knob 3 starts at x = 100. Joined into one rectangle, they would
    // also cover the unchanged knobs 1 and 2.
    knobs[3]->setValue(1.0f);
    editor.idle();
    EXPECT_EQ(headless->blitCount(), 3);
    EXPECT_EQ(areasOf(headless->lastBlitAreas()),
              (std::vector<CRect>{knobs[0]->getViewSize(), knobs[3]->getViewSize()}));
    EXPECT_EQ(stripFrameAt(headless->screen(), 15, 20), 25);
    EXPECT_EQ(stripFrameAt(headless->screen(), 105, 20), 100);
    editor.idle();
    EXPECT_EQ(headless->blitCount(), 3);

    knobs[2]->setValue(knobs[2]->getValue()); // the same value is no change
    editor.idle();
    EXPECT_EQ(headless->blitCount(), 3);
    // Marking a view dirty is enough for a blit, even though its value and so its picture are the
    // same as before.
    knobs[2]->setDirty(true);
    editor.idle();
    EXPECT_EQ(headless->blitCount(), 4);
}

TEST_F(Redraw, ViewsThatTouchAreShownAsOneRectangle)
{
    // A view laid over the gap between knobs 1 and 2 (x 60..70) joins them.
    auto* between = new CParamDisplay(CRect(60, 12, 70, 28));
    frame->addView(between);
    // Draws the new view first, so the next blit holds only the changes made below.
    editor.idle();
    knobs[1]->setValue(0.75f);
    knobs[4]->setValue(0.5f);
    // The rectangle from 60 to 70 shares its edges with knob 1, ending at 60, and knob 2, starting
    // at 70. Without it those two would stay apart. The union spans x 40 to 90 and takes its
    // height, 10 to 30, from the knobs. Knob 4 starts at 130 and remains a rectangle of its own.
    between->setDirty(true);
    knobs[2]->setValue(0.5f);
    editor.idle();
    EXPECT_EQ(areasOf(headless->lastBlitAreas()), (std::vector<CRect>{CRect(40, 10, 90, 30), knobs[4]->getViewSize()}));
    EXPECT_EQ(stripFrameAt(headless->screen(), 45, 20), 75);
    EXPECT_EQ(stripFrameAt(headless->screen(), 75, 20), 50);
    EXPECT_EQ(stripFrameAt(headless->screen(), 135, 20), 50);
}

TEST_F(Redraw, UpdateDrawsAtOnceAndTheNextIdleShowsIt)
{
    CDrawContext* context = frame->createDrawContext();
    knobs[4]->setValue(0.3f);
    knobs[4]->update(context);
    EXPECT_FALSE(knobs[4]->isDirty());
    // Looks at the frame's surface, not the screen: update() draws there at once and clears the
    // dirty flag.
    EXPECT_EQ(stripFrameAt(frame->getSurface(), 135, 20), 30);
    editor.idle();
    // The knob is no longer dirty by now, so this blit happens only because update() left its area
    // noted as drawn but not yet shown.
    EXPECT_EQ(headless->blitCount(), 2);
    EXPECT_EQ(stripFrameAt(headless->screen(), 135, 20), 30);
    context->forget();
}

TEST_F(Redraw, RemovedViewsLeaveTheBackgroundBehind)
{
    frame->removeView(knobs[2]);
    editor.idle();
    // The area is written out as numbers because removing the view also releases it, and knobs[2]
    // must not be used after that.
    EXPECT_EQ(headless->lastBlitArea(), CRect(70, 10, 90, 30));
    EXPECT_EQ(pixelAt(headless->screen(), 80, 20), (Rgba{0, 0, 0, 255})) << "a frame without background is black";
}

TEST_F(GuiTest, BitmapsLiveExactlyAsLongAsTheirLastUser)
{
    // Reports its destruction through a flag, since the reference count can't be read once the
    // bitmap is gone.
    struct Watched : CBitmap {
        Watched(bool* gone) : CBitmap(tyx::gui::RgbaSurface(4, 4)), gone(gone) {}
        ~Watched() override { *gone = true; }
        bool* gone;
    };
    bool gone = false;
    auto* bitmap = new Watched(&gone);
    auto* first = new CView(CRect(0, 0, 4, 4));
    auto* second = new CView(CRect(4, 0, 8, 4));
    first->setBackground(bitmap);
    second->setBackground(bitmap);
    second->setBackground(bitmap); // the same one again changes nothing
    frame->addView(first);
    frame->addView(second);
    frame->setBackground(bitmap);
    // One reference each for the creator, the two views and the frame. Setting the same background
    // twice must not count twice, or the bitmap would never be released.
    EXPECT_EQ(bitmap->getNbReference(), 4);
    bitmap->forget(); // the creator gives its reference up
    EXPECT_FALSE(gone);

    frame->removeView(first);
    // Three were left after the creator's forget(); the removed view is destroyed and drops its
    // own, which leaves the second view and the frame.
    EXPECT_EQ(bitmap->getNbReference(), 2);
    second->setBackground(nullptr);
    EXPECT_FALSE(gone);
    editor.idle(); // still drawable
    // After the second view let go, the frame's background is the last reference, so closing must
    // destroy the bitmap.
    editor.close();
    EXPECT_TRUE(gone);
}

// Pixels of the golden frame: a background with a gradient, a knob, two
// buttons, a display with text, a digit and a kick button.
class Golden : public GuiTest {
protected:
    Golden() : GuiTest(CRect(0, 0, 160, 60)) {}

    static CBitmap* gradient(int32_t w, int32_t h)
    {
        tyx::gui::RgbaSurface pixels(w, h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint8_t* p = pixels.pixel(x, y);
                // Red rises by one every 4 pixels and green by one per row. At 160 x 60 they reach
                // 69 and 89, so the casts to a byte lose nothing.
                p[0] = static_cast<uint8_t>(30 + x / 4), p[1] = static_cast<uint8_t>(30 + y), p[2] = 40, p[3] = 255;
            }
        return new CBitmap(pixels);
    }
    // A knob film strip: a dark disc with the frame number as a bright
    // column, with the key colour in the corners.
    static CBitmap* knobStrip(int32_t size, int32_t frames)
    {
        tyx::gui::RgbaSurface pixels(size, size * frames);
        for (int32_t k = 0; k < frames; ++k)
            for (int32_t y = 0; y < size; ++y)
                for (int32_t x = 0; x < size; ++x) {
                    uint8_t* p = pixels.pixel(x, k * size + y);
                    // Distances are doubled so that the centre of an even size, which lies between
                    // two pixels, stays a whole number. For size 24, dx runs from -23 to 23 in
                    // steps of 2, and the test against size * size means a radius of 12 pixels.
                    const int32_t dx = 2 * x - size + 1, dy = 2 * y - size + 1;
                    const bool disc = dx * dx + dy * dy <= size * size;
                    // Spreads the bright column over the full width: with 24 pixels and 11 frames,
                    // frame 0 has it at x = 0, frame 7 at 7 * 23 / 10 = 16 and frame 10 at x = 23.
                    // Needs at least two frames, as one would divide by zero.
                    const bool mark = x == (k * (size - 1)) / (frames - 1);
                    p[0] = disc ? (mark ? 250 : 60) : 255;
                    p[1] = disc ? (mark ? 220 : 60) : 0;
                    p[2] = disc ? 70 : 255;
                    p[3] = 255;
                }
        return new CBitmap(pixels);
    }
};

TEST_F(Golden, FrameWithAFewControlsMatchesTheStoredPicture)
{
    CBitmap* back = gradient(160, 60);
    frame->setBackground(back);
    back->forget();
    CBitmap* knobBitmap = knobStrip(24, 11);
    auto* knob = new CAnimKnob(CRect(8, 8, 32, 32), nullptr, 0, 11, 24, knobBitmap);
    // Leaves the magenta corners out, so the picture also checks that the background's gradient
    // shows around the disc.
    knob->setTransparency(true);
    knob->setValue(0.7f);
    frame->addView(knob);
    knobBitmap->forget();

    CBitmap* buttonBitmap = makeStrip(12, 10, 2);
    auto* on = new COnOffButton(CRect(40, 10, 52, 20), nullptr, 4, buttonBitmap);
    on->setValue(1.0f);
    auto* off = new COnOffButton(CRect(56, 10, 68, 20), nullptr, 5, buttonBitmap);
    auto* kick = new CKickButton(CRect(72, 10, 84, 20), nullptr, 19, 10, buttonBitmap);
    kick->setValue(0.67f);
    // The casts are needed because a braced list in a range for must have one element type, and
    // the controls are of different classes.
    for (CView* view : {static_cast<CView*>(on), static_cast<CView*>(off), static_cast<CView*>(kick)})
        frame->addView(view);
    buttonBitmap->forget();

    CBitmap* digits = makeStrip(10, 14, 12);
    auto* digit = new CMovieBitmap(CRect(92, 8, 102, 22), nullptr, 21, 12, 14, digits);
    // Twelve frames are numbered 0 to 11, so 7 / 11 stands for frame 7.
    digit->setValue(7.0f / 11.0f);
    frame->addView(digit);
    digits->forget();

    auto* display = new CParamDisplay(CRect(8, 40, 150, 52));
    display->setFont(kNormalFontVerySmall);
    display->setFontColor({76, 76, 72, 255});
    display->setFrameColor({76, 76, 72, 255});
    display->setBackColor({215, 214, 204, 255});
    // Ignores the value and writes the same 23 characters each time, so the display's part of the
    // picture depends on fonts, colours and layout alone.
    display->setStringConvert([](float, char* text) { std::strcpy(text, "Tyx70 stereo delay 1234"); });
    frame->addView(display);

    editor.idle();
    const auto& screen = headless->screen();
    const std::string path = std::string(TYX_GUI_GOLDEN_DIR) + "/toolkit_frame.png";
    if (tyx::test::regeneratingGolden("TYX_REGENERATE_TOOLKIT_IMAGE")) {
        ASSERT_TRUE(headless->saveScreen(path.c_str()));
        // Skips instead of passing, so a run that only rewrote the stored picture doesn't count as
        // a comparison.
        GTEST_SKIP() << "wrote " << path;
    }
    int w = 0, h = 0, channels = 0;
    // The last argument asks for 4 channels whatever the file holds, to match the screen's RGBA
    // pixels; channels receives the file's own count.
    stbi_uc* expected = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(expected, nullptr) << path << " is missing; TYX_REGENERATE_TOOLKIT_IMAGE=1 writes it";
    // Must come before the comparison, which gets the stored picture as a bare pointer and can't
    // tell its size.
    ASSERT_EQ(w, screen.width());
    ASSERT_EQ(h, screen.height());
    const PixelDifference differing = differingPixels(screen, expected);
    stbi_image_free(expected);
    if (differing.count) {
        // Keeps this run's picture for a look beside the stored one. The name is fixed, so the
        // next failing run overwrites it.
        const auto actual = std::filesystem::temp_directory_path() / "toolkit_frame.actual.png";
        headless->saveScreen(actual.string().c_str());
        ADD_FAILURE() << differing << "; this run's picture: " << actual;
    }
}

} // namespace
} // namespace tyx::test
