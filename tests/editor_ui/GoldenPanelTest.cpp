// The whole panel as the editor draws it, compared bit for bit with the
// pictures in golden/: at start (program 1, delay mode), in clock mode, and
// with Power off. After a deliberate change of the artwork, the layout or
// the drawing, regenerate them with
//     TYX_REGENERATE_PANEL_IMAGES=1 ./editor_ui_tests --gtest_filter='GoldenPanel*' (GoldenRegeneration.h)
// look at them, and commit them with the change. A mismatch leaves the
// picture drawn next to the test binary (*.actual.png).
#include "GoldenRegeneration.h"
#include "EditorSnapshot.h"
#include "EditorUiTestSupport.h"
#include "FileContents.h"
#include "PixelDifference.h"
#include "Scale.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace tyx::test {
namespace {

class GoldenPanelTest : public EditorUiTest {
protected:
    void compareWith(const std::string& name, int percent = 100)
    {
        editor->setHostScale(percent / 100.0); // as a host that tells its scale
        openEditor();
        const tyx::gui::RgbaSurface& screen = headless->screen();
        ASSERT_EQ(screen.width(), tyx::gui::scaled(870, percent));
        ASSERT_EQ(screen.height(), tyx::gui::scaled(101, percent));
        const std::string golden = std::string(TYX_EDITOR_GOLDEN_DIR) + "/" + name + ".png";
        if (tyx::test::regeneratingGolden("TYX_REGENERATE_PANEL_IMAGES")) {
            ASSERT_TRUE(headless->saveScreen(golden.c_str())) << golden;
            GTEST_SKIP() << "regenerated " << golden;
        }
        const std::vector<uint8_t> bytes = readBytes(golden);
        ASSERT_FALSE(bytes.empty()) << golden << " is missing: run with TYX_REGENERATE_PANEL_IMAGES=1";
        CBitmap expected(bytes.data(), bytes.size());
        ASSERT_EQ(expected.getWidth(), screen.width());
        ASSERT_EQ(expected.getHeight(), screen.height());
        const PixelDifference differing = differingPixels(screen, expected.getPixels(), 3);
        if (differing.count) headless->saveScreen((name + ".actual.png").c_str());
        EXPECT_EQ(differing.count, 0) << differing << " from " << golden << "; see " << name << ".actual.png";
    }
};

TEST_F(GoldenPanelTest, AtStart)
{
    effect->shown = {0.0f, 0.0f, 500, 500, false};
    compareWith("panel-start");
}

TEST_F(GoldenPanelTest, InClockModeWithTheTickAndALoudInput)
{
    effect->setParameter(15, kOn);
    effect->setParameter(16, numValue(1)); // 3/8
    effect->setParameter(17, denValue(5));
    effect->shown = {1.0f, 0.5f, 750, 750, true};
    compareWith("panel-clock");
}

TEST_F(GoldenPanelTest, WithPowerOffAndInfiniteRepeat)
{
    effect->setParameter(14, kOff);
    effect->setParameter(13, kOn);
    effect->setParameter(7, kOn);
    effect->setParameter(6, 0.9f);
    effect->shown = {-1.0f, 0.0f, 1234, 1234, false};
    compareWith("panel-power-off");
}

// The same panels at 150 % and 200 %, from the artwork drawn at each scale
// and the font rasterised at it (ScaledPanelTest.cpp compares them with the
// 100 % pictures).
TEST_F(GoldenPanelTest, AtStartAt150And200Percent)
{
    for (int percent : {150, 200}) {
        effect->shown = {0.0f, 0.0f, 500, 500, false};
        compareWith("panel-start-" + std::to_string(percent), percent);
        editor->close();
    }
}

TEST_F(GoldenPanelTest, InClockModeAt200Percent)
{
    effect->setParameter(15, kOn);
    effect->setParameter(16, numValue(1)); // 3/8
    effect->setParameter(17, denValue(5));
    effect->shown = {1.0f, 0.5f, 750, 750, true};
    compareWith("panel-clock-200", 200);
}

// Tyx70's vendor-specific request draws the same panel with no window at
// all (what tyx70-render --screenshot uses), and refuses a wrong size.
TEST(EditorSnapshotTest, TheVendorRequestDrawsTheStartPanelWithoutAWindow)
{
    RecordingHost host;
    ScriptedTyx effect(RecordingHost::callback);
    effect.shown = {0.0f, 0.0f, 500, 500, false};
    AEffect* plug = effect.getAeffect();
    std::vector<uint8_t> pixels(870 * 101 * 4, 0);
    EditorSnapshot wrong{870, 100, pixels.data()};
    EXPECT_EQ(plug->dispatcher(plug, effVendorSpecific, kEditorSnapshotRequest, 0, &wrong, 0.0f), 0);
    EditorSnapshot none{870, 101, nullptr};
    EXPECT_EQ(plug->dispatcher(plug, effVendorSpecific, kEditorSnapshotRequest, 0, &none, 0.0f), 0);
    EXPECT_EQ(plug->dispatcher(plug, effVendorSpecific, kEditorSnapshotRequest, 0, nullptr, 0.0f), 0);
    EditorSnapshot snapshot{870, 101, pixels.data()};
    ASSERT_EQ(plug->dispatcher(plug, effVendorSpecific, kEditorSnapshotRequest, 0, &snapshot, 0.0f), 1);
    EXPECT_FALSE(effect.getEditor()->isOpen()); // taken down again

    const std::vector<uint8_t> bytes = readBytes(std::string(TYX_EDITOR_GOLDEN_DIR) + "/panel-start.png");
    ASSERT_FALSE(bytes.empty());
    CBitmap expected(bytes.data(), bytes.size());
    ASSERT_EQ(expected.getWidth(), 870);
    ASSERT_EQ(expected.getHeight(), 101);
    const PixelDifference differing = differingPixels(expected.getPixels(), pixels.data(), 3);
    EXPECT_EQ(differing.count, 0) << differing;
}

} // namespace
} // namespace tyx::test
