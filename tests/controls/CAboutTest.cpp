// The about screen: a left click on the click area lays the about picture
// over the window as the frame's modal view and tells the listener 1; a
// left click on the picture takes it away, tells 0 and destroys the view;
// right clicks do nothing; the wheel goes to the picture while it is up;
// the click area itself never shows anything.
#include "CAbout.h"
#include "CAnimKnob2.h"
#include "CSplashScreenMyView.h"
#include "ControlsTestSupport.h"

#include <array>

namespace tyx::test {
namespace {

// Drives the about control through a real frame in the headless backend: each simulated press is
// queued and handled by one editor idle, and the tests then read the modal view, the listener's
// records, the bitmap reference counts and the screen pixels. One fixture uses the real panel and
// picture with a knob beneath, the other small synthetic bitmaps whose blended colours can be
// worked out by hand. Drawing is only compared after an idle, and a picture left open must be
// closed before the next press can reach the click area.
constexpr int32_t kAboutTag = 32;
constexpr CRect kWindow(0, 0, 870, 101);
constexpr CRect kClickArea(806, 15, 867, 39);

// True when every pixel of `area` on screen is that of `art` at the same place.
bool screenShows(const tyx::gui::RgbaSurface& screen, const CBitmap& art, const CRect& area)
{
    // Right and bottom are exclusive, and nothing here checks bounds, so the area must fit inside
    // both surfaces. Alpha is not compared. An empty area gives true.
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
            for (int c = 0; c < 3; ++c)
                if (screen.pixel(x, y)[c] != art.getPixels().pixel(x, y)[c]) return false;
    return true;
}

class AboutTest : public ControlsTest {
protected:
    AboutTest() : ControlsTest(kWindow)
    {
        panel = new CBitmap(128);
        picture = new CBitmap(129);
        frame->setBackground(panel);
        // The knob lies under the picture, so that clicks and wheel steps at its place show
        // whether the picture keeps them away from it.
        knob = add(new CAnimKnob2(CRect(109, 25, 144, 60), &listener, 0, 101, 35, nullptr));
        about = add(new CAbout(kClickArea, &listener, kAboutTag, picture, kWindow));
        knob->setWheelInc(1.0f / 32.0f);
        knob->setValue(0.5f);
        editor.idle();
        // The setup may already have told the listener something; the tests count from an empty
        // list.
        listener.notifications.clear();
    }
    ~AboutTest() override
    {
        // The editor closes first, while the fixture still holds its own references; the two
        // forget calls then give those up. The base destructor closes the editor once more.
        editor.close();
        picture->forget();
        panel->forget();
    }
    CView* modal() const { return frame->getModalView(); }

    CBitmap* panel;
    CBitmap* picture;
    CAnimKnob2* knob;
    CAbout* about;
};

TEST_F(AboutTest, ALeftClickOpensThePictureAndALeftClickOnItClosesIt)
{
    ASSERT_EQ(picture->getWidth(), 870);
    // Without this difference the later screen comparisons would prove nothing about opening or
    // closing.
    ASSERT_FALSE(screenShows(headless->screen(), *picture, kWindow)) << "panel and picture must differ";
    // Counts are compared with this starting value because the fixture may not be the sole holder
    // while the click area exists.
    const int32_t referencesBefore = picture->getNbReference();

    click(830, 25, kLButton);
    ASSERT_NE(modal(), nullptr);
    EXPECT_NE(dynamic_cast<CSplashScreenMyView*>(modal()), nullptr);
    EXPECT_EQ(modal()->getViewSize(), kWindow);
    EXPECT_EQ(about->getValue(), 1.0f);
    EXPECT_EQ(listener.values(), std::vector<float>{1.0f});
    EXPECT_EQ(listener.notifications[0].tag, kAboutTag);
    EXPECT_EQ(picture->getNbReference(), referencesBefore + 1) << "the view holds the picture";
    editor.idle();
    EXPECT_TRUE(screenShows(headless->screen(), *picture, kWindow));

    click(120, 40, kRButton); // a right click leaves it up
    EXPECT_NE(modal(), nullptr);
    EXPECT_EQ(about->getValue(), 1.0f);

    click(120, 40, kLButton); // on the picture, above the knob
    EXPECT_EQ(modal(), nullptr);
    EXPECT_EQ(about->getValue(), 0.0f);
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(knob->getValue(), 0.5f) << "the click went to the picture only";
    EXPECT_EQ(picture->getNbReference(), referencesBefore) << "the view is gone";
    editor.idle();
    // The comparison starts at x = 150, past the knob's right edge at 144, since the knob draws
    // over the panel there.
    EXPECT_TRUE(screenShows(headless->screen(), *panel, CRect(150, 0, 870, 101))) << "the panel is back";
    EXPECT_TRUE(edits().empty()) << "the about screen is no parameter";
}

TEST_F(AboutTest, ModifiersAreOfferedToTheListenerFirst)
{
    // `answer` is what the listener returns when offered the click: with Shift, 0 lets the picture
    // open and 1 keeps it shut. Right click with Shift is offered too but opens nothing, so
    // `asked` and `opens` are independent.
    struct Case {
        int32_t buttons;
        int32_t answer;
        bool opens;
        bool asked;
    } cases[] = {
        {kLButton, 0, true, false},       {kLButton | kShift, 0, true, true}, {kLButton | kControl, 0, true, true},
        {kLButton | kAlt, 0, true, true}, {kLButton | kApple, 0, true, true}, {kLButton | kShift, 1, false, true},
        {kRButton, 0, false, false},      {kMButton, 0, false, false},        {kRButton | kShift, 0, false, true},
    };
    for (const Case& c : cases) {
        listener.answer = c.answer;
        listener.modifierClicks.clear();
        listener.notifications.clear();
        click(830, 25, c.buttons);
        EXPECT_EQ(modal() != nullptr, c.opens) << c.buttons;
        EXPECT_EQ(about->getValue(), c.opens ? 1.0f : 0.0f) << c.buttons;
        EXPECT_EQ(listener.modifierClicks.size(), c.asked ? 1u : 0u) << c.buttons;
        EXPECT_EQ(listener.notifications.size(), c.opens ? 1u : 0u) << c.buttons;
        // This comes after the counts because closing sends a further notification; the lists are
        // cleared at the start of the next case.
        if (modal()) click(10, 10, kLButton); // close it again
        EXPECT_EQ(modal(), nullptr);
    }
    listener.answer = 0;
}

TEST_F(AboutTest, WhileThePictureIsUpTheWheelGoesToItAndIsIgnored)
{
    click(830, 25, kLButton);
    ASSERT_NE(modal(), nullptr);
    headless->setPointer(126, 42, 0); // over the knob
    EXPECT_FALSE(editor.onWheel(1.0f));
    EXPECT_EQ(knob->getValue(), 0.5f);
    click(10, 10, kLButton);
    // The same wheel step at the same point now moves the knob, which shows that the earlier
    // refusal came from the picture and not from a missed position. 0.5 + 1/32 is 0.53125, exact
    // in a float, so plain equality holds.
    headless->setPointer(126, 42, 0);
    EXPECT_TRUE(editor.onWheel(1.0f));
    EXPECT_EQ(knob->getValue(), 0.5f + 1.0f / 32.0f);
}

TEST_F(AboutTest, TheClickAreaNeverShowsAnything)
{
    EXPECT_TRUE(screenShows(headless->screen(), *panel, kClickArea));
    about->setValue(1.0f); // even at 1, unlike the toolkit's splash screen
    // Marking it dirty asks for a redraw, so an unchanged screen is not merely the result of
    // nothing having been drawn.
    about->setDirty(true);
    editor.idle();
    EXPECT_TRUE(screenShows(headless->screen(), *panel, kClickArea));
    about->setValue(0.0f);
    click(830, 25, kLButton);
    click(10, 10, kLButton);
    editor.idle();
    EXPECT_TRUE(screenShows(headless->screen(), *panel, kClickArea));
}

TEST_F(AboutTest, ClosingTheWindowWithThePictureUpReleasesIt)
{
    const int32_t referencesBefore = picture->getNbReference();
    click(830, 25, kLButton);
    ASSERT_EQ(picture->getNbReference(), referencesBefore + 1);
    editor.close();
    frame = nullptr;
    // Both the open view and the click area must have let go for the count to reach 1; the
    // fixture's destructor then drops that last reference.
    EXPECT_EQ(picture->getNbReference(), 1) << "only the test's own reference is left";
}

// The picture's drawing modes: opaque, or with the click area's
// transparency flag blended by its bitmap alpha, colour-keyed at alpha 0.
class PictureDrawingTest : public ControlsTest {
protected:
    PictureDrawingTest() : ControlsTest(CRect(0, 0, 20, 10))
    {
        tyx::gui::RgbaSurface blue(20, 10), art(20, 10);
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 20; ++x) {
                uint8_t* b = blue.pixel(x, y);
                b[0] = 0, b[1] = 0, b[2] = 255, b[3] = 255;
                uint8_t* a = art.pixel(x, y);
                const bool key = x < 10; // left half the key colour, right half red
                // Every source pixel has alpha 255, so differences between the cases come from the
                // transparency settings alone.
                a[0] = 255, a[1] = 0, a[2] = key ? 255 : 0, a[3] = 255;
            }
        background = new CBitmap(blue);
        picture = new CBitmap(art);
        frame->setBackground(background);
    }
    ~PictureDrawingTest() override
    {
        editor.close();
        picture->forget();
        background->forget();
    }
    CBitmap* background;
    CBitmap* picture;
};

TEST_F(PictureDrawingTest, OpaqueBlendedOrColourKeyed)
{
    using Rgb = std::array<uint8_t, 3>;
    // `keyed` and `red` are the colours expected on screen over the left and right halves. With
    // the flag off, alpha has no effect. At alpha 128 the red half gives red 255 * 128 / 255 = 128
    // and blue 255 * 127 / 255 = 127, while the key colour keeps blue at 255 because both layers
    // have it.
    struct Case {
        bool transparency;
        uint8_t alpha;
        Rgb keyed, red;
    } cases[] = {
        {false, 255, {255, 0, 255}, {255, 0, 0}},
        {false, 0, {255, 0, 255}, {255, 0, 0}},
        {true, 0, {0, 0, 255}, {255, 0, 0}},
        // Blended at 128 / 255 over blue, rounded.
        {true, 128, {128, 0, 255}, {128, 0, 127}},
        {true, 255, {255, 0, 255}, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        auto* area = add(new CAbout(CRect(0, 0, 5, 5), &listener, 32, picture, CRect(0, 0, 20, 10)));
        area->setTransparency(c.transparency);
        area->setBitmapTransparency(c.alpha);
        click(2, 2, kLButton);
        ASSERT_NE(frame->getModalView(), nullptr);
        editor.idle();
        // Row 5 is just below the 5 x 5 click area, so both samples show the picture over plain
        // background: x = 3 in the key-coloured half, x = 15 in the red half.
        const uint8_t* keyed = headless->screen().pixel(3, 5);
        const uint8_t* red = headless->screen().pixel(15, 5);
        EXPECT_EQ((Rgb{keyed[0], keyed[1], keyed[2]}), c.keyed) << c.transparency << " " << int(c.alpha);
        EXPECT_EQ((Rgb{red[0], red[1], red[2]}), c.red) << c.transparency << " " << int(c.alpha);
        // Closes the picture before its click area is removed, so that the next case's click
        // reaches the new area at the same place.
        click(2, 2, kLButton);
        frame->removeView(area);
    }
}

} // namespace
} // namespace tyx::test
