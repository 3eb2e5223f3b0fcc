// A frame holding one of each control with the real artwork, drawn through
// the headless backend and compared bit for bit with golden/controls.png.
// After a deliberate change of the artwork or of drawing, regenerate the
// image with
//     TYX_REGENERATE_CONTROLS_IMAGE=1 ./controls_tests --gtest_filter='GoldenImage*' (GoldenRegeneration.h)
// look at it, and commit it with the change.
#include "GoldenRegeneration.h"
#include "CAbout.h"
#include "CAnimKnob2.h"
#include "CInvisibleSlider.h"
#include "ControlsTestSupport.h"
#include "FileContents.h"
#include "PixelDifference.h"
#include "TyxKickButton.h"
#include "TyxOnOffButton.h"
#include "TyxSwitch.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tyx::test {
namespace {

constexpr const char* kGolden = TYX_CONTROLS_GOLDEN_DIR "/controls.png";

class GoldenImageTest : public ControlsTest {
protected:
    GoldenImageTest() : ControlsTest(CRect(0, 0, 870, 101)) {}

    // Each control at its place on the panel, with a value that shows a
    // frame other than the first.
    void build()
    {
        CBitmap* panel = new CBitmap(128);
        frame->setBackground(panel);
        panel->forget();
        const auto with = [](int32_t id, auto makeControl) {
            CBitmap* bitmap = new CBitmap(id);
            auto* control = makeControl(bitmap);
            bitmap->forget();
            return control;
        };
        add(with(131, [&](CBitmap* b) {
            return new CAnimKnob2(CRect(109, 25, 144, 60), &listener, 0, 101, 35, b);
        }))->setValue(0.62f);
        add(with(148, [&](CBitmap* b) {
            return new CAnimKnob2(CRect(661, 25, 697, 61), &listener, 10, 101, 36, b);
        }))->setValue(0.2f);
        add(with(147, [&](CBitmap* b) {
            return new TyxOnOffButton(CRect(247, 44, 270, 70), &listener, 7, b);
        }))->setValue(0.75f);
        add(with(152, [&](CBitmap* b) {
            return new TyxOnOffButton(CRect(818, 45, 840, 65), &listener, 14, b);
        }))->setValue(0.25f);
        add(with(155, [&](CBitmap* b) {
            return new TyxSwitch(CRect(457, 23, 472, 33), &listener, 15, 2, 10, 2, b);
        }))->setValue(1.0f);
        add(with(138, [&](CBitmap* b) {
            return new TyxKickButton(CRect(431, 33, 457, 59), &listener, 19, 26, b);
        }))->setValue(1.0f);
        add(with(139, [&](CBitmap* b) { return new TyxKickButton(CRect(470, 33, 496, 59), &listener, 20, 26, b); }));
        add(new CInvisibleSlider(CRect(458, 34, 470, 59), &listener, 30));
        add(with(129, [&](CBitmap* b) {
            return new CAbout(CRect(806, 15, 867, 39), &listener, 32, b, CRect(0, 0, 870, 101));
        }));
        frame->setDirty(true);
        editor.idle();
    }
};

TEST_F(GoldenImageTest, OneOfEachControlOnThePanel)
{
    build();
    const tyx::gui::RgbaSurface& screen = headless->screen();
    if (tyx::test::regeneratingGolden("TYX_REGENERATE_CONTROLS_IMAGE")) {
        ASSERT_TRUE(headless->saveScreen(kGolden)) << kGolden;
        GTEST_SKIP() << "regenerated " << kGolden;
    }
    const std::vector<uint8_t> bytes = readBytes(kGolden);
    ASSERT_FALSE(bytes.empty()) << kGolden << " is missing: run with TYX_REGENERATE_CONTROLS_IMAGE=1";
    CBitmap golden(bytes.data(), bytes.size());
    ASSERT_EQ(golden.getWidth(), screen.width());
    ASSERT_EQ(golden.getHeight(), screen.height());
    const PixelDifference differing = differingPixels(screen, golden.getPixels());
    EXPECT_EQ(differing.count, 0) << differing;
}

TEST_F(GoldenImageTest, TheControlsShowTheirFrames)
{
    // Independent of the golden file: the pressed step button and the
    // lit HiCut button show their artwork's second frame.
    build();
    const tyx::gui::RgbaSurface& screen = headless->screen();
    CBitmap kick(138), hiCut(147);
    const auto showsFrame = [&](const CBitmap& art, const CRect& at, int32_t frameHeight, int32_t k) {
        for (int32_t y = 0; y < at.height(); ++y)
            for (int32_t x = 0; x < at.width(); ++x)
                for (int c = 0; c < 3; ++c)
                    if (screen.pixel(at.left + x, at.top + y)[c] != art.getPixels().pixel(x, k * frameHeight + y)[c])
                        return false;
        return true;
    };
    EXPECT_TRUE(showsFrame(kick, CRect(431, 33, 457, 59), 26, 1));
    EXPECT_TRUE(showsFrame(hiCut, CRect(247, 44, 270, 70), 26, 1));
}

} // namespace
} // namespace tyx::test
