// The panel drawn at 150 % and 200 % against the one drawn at 100 %: brought
// back to 100 % (each logical pixel the mean of the physical pixels it
// covers) it looks like the 100 % panel everywhere, control by control, with
// a tolerance that a control drawn two pixels off or not at all exceeds; and
// the 200 % panel holds detail that the 100 % one enlarged cannot.
#include "EditorUiTestSupport.h"
#include "CParamDisplay.h"
#include "Scale.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace tyx::test {
namespace {

using gui::RgbaSurface;
using gui::scaled;

// Each logical pixel the mean of the physical pixels under it, each by the
// share of it that lies in the logical pixel (at 150 % a physical pixel may
// be split between two).
RgbaSurface bringBack(const RgbaSurface& big, int percent, int32_t width, int32_t height)
{
    // In hundredths of a physical pixel: logical pixel i spans [i * percent, (i + 1) * percent).
    const auto overlap = [percent](int32_t logical, int32_t physical) {
        const int32_t from = std::max(logical * percent, physical * 100);
        const int32_t to = std::min((logical + 1) * percent, (physical + 1) * 100);
        return std::max(0, to - from);
    };
    RgbaSurface out(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            double sum[3] = {}, weight = 0.0;
            for (int32_t v = y * percent / 100; v <= ((y + 1) * percent - 1) / 100 && v < big.height(); ++v)
                for (int32_t h = x * percent / 100; h <= ((x + 1) * percent - 1) / 100 && h < big.width(); ++h) {
                    const double w = static_cast<double>(overlap(x, h)) * overlap(y, v);
                    const uint8_t* p = big.pixel(h, v);
                    sum[0] += w * p[0], sum[1] += w * p[1], sum[2] += w * p[2], weight += w;
                }
            uint8_t* d = out.pixel(x, y);
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>(weight > 0.0 ? sum[c] / weight + 0.5 : 0.0);
            d[3] = 255;
        }
    return out;
}

// Each pixel the mean of the 3 x 3 around it: a third of a pixel's offset
// (a control at an odd position at 150 %, placed at the rounded half)
// leaves little, a control two pixels off a lot.
RgbaSurface blurred(const RgbaSurface& in)
{
    RgbaSurface out(in.width(), in.height());
    for (int32_t y = 0; y < in.height(); ++y)
        for (int32_t x = 0; x < in.width(); ++x) {
            int sum[3] = {}, count = 0;
            for (int32_t v = std::max(0, y - 1); v <= std::min(in.height() - 1, y + 1); ++v)
                for (int32_t h = std::max(0, x - 1); h <= std::min(in.width() - 1, x + 1); ++h, ++count)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += in.pixel(h, v)[c];
            for (int c = 0; c < 3; ++c)
                out.pixel(x, y)[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
            out.pixel(x, y)[3] = 255;
        }
    return out;
}

// The mean difference of the colour channels over `area` of b and the same
// area of a moved by (dh, dv), 0..255.
double meanDifference(const RgbaSurface& a, const RgbaSurface& b, const CRect& area, int32_t dh = 0, int32_t dv = 0)
{
    double total = 0.0;
    int64_t count = 0;
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x, ++count) {
            const int32_t ax = std::clamp(x + dh, 0, a.width() - 1), ay = std::clamp(y + dv, 0, a.height() - 1);
            for (int c = 0; c < 3; ++c)
                total += std::abs(static_cast<int>(a.pixel(ax, ay)[c]) - static_cast<int>(b.pixel(x, y)[c]));
        }
    return count ? total / (3.0 * static_cast<double>(count)) : 0.0;
}

// How much better the area matches moved by up to two pixels than where it
// is: 1 when it is best in place, more when the picture is elsewhere.
double misplacement(const RgbaSurface& a, const RgbaSurface& b, const CRect& area)
{
    const double here = meanDifference(a, b, area);
    double best = here;
    for (int32_t dv = -2; dv <= 2; ++dv)
        for (int32_t dh = -2; dh <= 2; ++dh)
            best = std::min(best, meanDifference(a, b, area, dh, dv));
    return (here + 0.5) / (best + 0.5); // half a level: flat areas match anywhere
}

// How one view's part of the panel, brought back, compares with the 100 %
// panel (both blurred): the view's rectangle widened by two pixels.
struct ViewLikeness {
    CRect area;
    std::string name;
    bool text;           // a text display: its text is rasterised at each size on its own
    double difference;   // mean, 0..255
    double misplacement; // 1: best in place
};

std::ostream& operator<<(std::ostream& out, const ViewLikeness& v)
{
    return out << v.name << " at " << v.area.left << "," << v.area.top << ": difference " << v.difference
               << ", misplacement " << v.misplacement;
}

// Found by measuring (see the numbers in the failures of the second test):
// in place, a bitmap control differs by at most about 5.5 at 150 % (a control
// at an odd position lands half a pixel off there) and 1.5 at 200 %, and
// matches best in place (1.05); two pixels off it matches best elsewhere
// (1.8 and more), and missing it differs by 10 and more. Text comes out of
// the font rasterised at each size, whose rounded advances move the letters
// a little: up to about 7.
constexpr double kControlTolerance = 8.0;
constexpr double kMisplacementTolerance = 1.4;
constexpr double kTextTolerance = 10.0;
constexpr double kWholeTolerance = 3.0;

bool looksRight(const ViewLikeness& v)
{
    if (v.text) return v.difference < kTextTolerance;
    return v.difference < kControlTolerance && v.misplacement < kMisplacementTolerance;
}

class ScaledPanelTest : public EditorUiTest {
protected:
    RgbaSurface drawAt(int percent, const std::function<void(CFrame&)>& change = {})
    {
        editor->close();
        editor->setHostScale(percent / 100.0); // as a host that tells its scale
        openEditor();
        if (change) {
            change(*editor->getFrame());
            editor->getFrame()->setDirty(true);
            editor->idle();
        }
        RgbaSurface shown = headless->screen();
        editor->close();
        return shown;
    }

    // Every view of the 100 % panel, compared; and the whole panel's mean difference.
    std::vector<ViewLikeness> compare(const RgbaSurface& scaledPanel, int percent, const RgbaSurface& sharpReference,
                                      double& whole)
    {
        const RgbaSurface reference = blurred(sharpReference);
        const RgbaSurface back = blurred(bringBack(scaledPanel, percent, reference.width(), reference.height()));
        whole = meanDifference(back, reference, CRect(0, 0, reference.width(), reference.height()));
        std::vector<ViewLikeness> out;
        editor->setHostScale(1.0);
        openEditor();
        CFrame* frame = editor->getFrame();
        for (int32_t i = 0; i < frame->getNbViews(); ++i) {
            const CView* view = frame->getView(i);
            const CRect& r = view->getViewSize();
            const CRect area =
                CRect(r.left - 2, r.top - 2, r.right + 2, r.bottom + 2).intersection(frame->getViewSize());
            out.push_back({area, view->getClassName(), dynamic_cast<const CParamDisplay*>(view) != nullptr,
                           meanDifference(back, reference, area), misplacement(back, reference, area)});
        }
        editor->close();
        return out;
    }
};

TEST_F(ScaledPanelTest, BroughtBackTo100PercentEachScaleLooksLikeThe100PercentPanel)
{
    const RgbaSurface reference = drawAt(100);
    for (int percent : {150, 200}) {
        SCOPED_TRACE(percent);
        const RgbaSurface big = drawAt(percent);
        ASSERT_EQ(big.width(), scaled(870, percent));
        ASSERT_EQ(big.height(), scaled(101, percent));
        double whole = 0.0;
        for (const ViewLikeness& view : compare(big, percent, reference, whole))
            EXPECT_TRUE(looksRight(view)) << view;
        EXPECT_LT(whole, kWholeTolerance);
    }
}

// The tolerances are tight enough: a knob, a button or a digit drawn two
// logical pixels off, or a control left out, fails them at each scale, and
// it is that control which fails.
TEST_F(ScaledPanelTest, AControlShiftedOrMissingFailsTheComparison)
{
    const RgbaSurface reference = drawAt(100);
    struct Fault {
        const char* what;
        std::function<CView*()> view;
        bool remove;
        int32_t dh, dv;
    };
    const Fault faults[] = {
        {"knob right", [&] { return editor->controlForParameter(kFbck); }, false, 2, 0},
        {"knob down", [&] { return editor->controlForParameter(kRate); }, false, 0, 2},
        {"button left", [&] { return editor->controlForParameter(kHiCut); }, false, -2, 0},
        {"digit up", [&] { return editor->getDisplayDigit(1); }, false, 0, -2},
        {"knob missing", [&] { return editor->controlForParameter(kMix); }, true, 0, 0},
        {"step button missing", [&] { return editor->getRightStepButton(); }, true, 0, 0},
    };
    for (int percent : {150, 200})
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(fault.what) + " at " + std::to_string(percent) + " %");
            CRect where;
            const RgbaSurface big = drawAt(percent, [&](CFrame& frame) {
                CView* view = fault.view();
                ASSERT_NE(view, nullptr);
                where = view->getViewSize();
                if (fault.remove) {
                    frame.removeView(view);
                } else {
                    CRect moved = where;
                    view->setViewSize(moved.offset(fault.dh, fault.dv));
                }
            });
            double whole = 0.0;
            bool found = false;
            for (const ViewLikeness& view : compare(big, percent, reference, whole)) {
                if (view.area.left != where.left - 2 || view.area.top != where.top - 2) continue;
                found = true;
                EXPECT_FALSE(looksRight(view)) << view;
            }
            EXPECT_TRUE(found);
        }
}

// Drawn at 200 %, not enlarged: the 100 % panel doubled has every 2 x 2
// block of one colour; the panel drawn at 200 % has many that are not (the
// edges of the knobs, the scale's figures, the text).
TEST_F(ScaledPanelTest, The200PercentPanelHoldsDetailThe100PercentOneEnlargedLacks)
{
    const RgbaSurface big = drawAt(200);
    int32_t mixed = 0, blocks = 0;
    for (int32_t y = 0; y + 1 < big.height(); y += 2)
        for (int32_t x = 0; x + 1 < big.width(); x += 2, ++blocks) {
            const uint8_t* a = big.pixel(x, y);
            bool same = true;
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
                const uint8_t* b = big.pixel(x + dx, y + dy);
                for (int c = 0; c < 3; ++c)
                    same = same && std::abs(a[c] - b[c]) <= 8;
            }
            if (!same) ++mixed;
        }
    // About one block in ten with the artwork of today; an enlargement has none.
    EXPECT_GT(mixed, blocks / 20) << mixed << " of " << blocks << " blocks hold more than one colour";
}

} // namespace
} // namespace tyx::test
