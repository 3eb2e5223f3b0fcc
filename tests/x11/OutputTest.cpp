// What reaches the screen: the presented picture, only the area asked for,
// again after an expose, and the option menu's override-redirect pop-up.
#include "X11TestHost.h"

#include <algorithm>
#include <string>

namespace tyx::test {
namespace {

using tyx::gui::RgbaSurface;

// Four quadrants of distinct colours whose channels differ, so that swapped
// channels or byte orders show.
void paintQuadrants(RgbaSurface& surface, Rgb a, Rgb b, Rgb c, Rgb d)
{
    for (int32_t y = 0; y < surface.height(); ++y)
        for (int32_t x = 0; x < surface.width(); ++x) {
            const bool right = x >= surface.width() / 2;
            const bool lower = y >= surface.height() / 2;
            const Rgb& colour = lower ? (right ? d : c) : (right ? b : a);
            uint8_t* p = surface.pixel(x, y);
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<uint8_t>(colour[i]);
            p[3] = 255;
        }
}

constexpr Rgb kRed{230, 20, 10};
constexpr Rgb kGreen{15, 200, 40};
constexpr Rgb kBlue{5, 30, 220};
constexpr Rgb kWhite{250, 245, 240};
constexpr Rgb kGrey{0x40, 0x40, 0x40}; // the test parent's background

TEST_F(X11Test, PresentShowsThePictureAtItsPlaceInTheParent)
{
    ASSERT_TRUE(backend.open(host->parentHandle(), 200, 100));
    RgbaSurface picture(200, 100);
    paintQuadrants(picture, kRed, kGreen, kBlue, kWhite);
    backend.present(picture, CRect(0, 0, 200, 100));
    XSync(host->display, False);
    backend.pointer(); // our requests are processed once this round trip returns

    // Read through the parent, as a screenshot of the host's window would.
    EXPECT_EQ(host->pixelOf(host->parent, 10, 10), kRed);
    EXPECT_EQ(host->pixelOf(host->parent, 190, 10), kGreen);
    EXPECT_EQ(host->pixelOf(host->parent, 10, 90), kBlue);
    EXPECT_EQ(host->pixelOf(host->parent, 199, 99), kWhite);
    EXPECT_EQ(host->pixelOf(host->parent, 200, 50), kGrey); // the parent beyond the child
    EXPECT_EQ(host->pixelOf(host->parent, 100, 100), kGrey);

    // A screenshot file to look at.
    const std::string shot = std::string(TYX_X11_SHOT_DIR) + "/x11-present.png";
    EXPECT_EQ(run("import -window " + hex(host->parent) + " " + shot), 0);
}

TEST_F(X11Test, PresentOfAnAreaChangesOnlyThatArea)
{
    ASSERT_TRUE(backend.open(host->parentHandle(), 200, 100));
    RgbaSurface first(200, 100);
    paintQuadrants(first, kRed, kGreen, kBlue, kWhite);
    backend.present(first, CRect(0, 0, 200, 100));

    RgbaSurface second(200, 100);
    paintQuadrants(second, kWhite, kWhite, kWhite, kWhite);
    backend.present(second, CRect(90, 40, 110, 60));
    backend.pointer();

    EXPECT_EQ(host->pixelOf(backend.window(), 95, 45), kWhite);
    EXPECT_EQ(host->pixelOf(backend.window(), 109, 59), kWhite);
    EXPECT_EQ(host->pixelOf(backend.window(), 89, 45), kRed); // just left of the area
    EXPECT_EQ(host->pixelOf(backend.window(), 110, 45), kGreen);
    EXPECT_EQ(host->pixelOf(backend.window(), 95, 60), kBlue); // just below it
    EXPECT_EQ(host->pixelOf(backend.window(), 10, 10), kRed);
}

TEST_F(X11Test, UncoveringTheWindowAsksForItAgain)
{
    ASSERT_TRUE(backend.open(host->parentHandle(), 200, 100));
    collect(backend, [](const auto& e) { return !only(e, kExposeEvent).empty(); });
    // Another window over ours and gone again: the uncovered part is exposed.
    const Window cover = XCreateSimpleWindow(host->display, host->parent, 50, 20, 40, 30, 0, 0, 0);
    XMapRaised(host->display, cover);
    XSync(host->display, False);
    XDestroyWindow(host->display, cover);
    XSync(host->display, False);
    const auto events = collect(backend, [](const auto& e) { return !only(e, kExposeEvent).empty(); });
    const auto exposes = only(events, kExposeEvent);
    ASSERT_FALSE(exposes.empty());
    CRect all = exposes[0].area;
    for (const auto& e : exposes)
        all = CRect(std::min(all.left, e.area.left), std::min(all.top, e.area.top), std::max(all.right, e.area.right),
                    std::max(all.bottom, e.area.bottom));
    EXPECT_EQ(all, CRect(50, 20, 90, 50));
}

TEST_F(X11Test, PopupIsAnOverrideRedirectWindowAtItsPlaceAndGoesAway)
{
    ASSERT_TRUE(backend.open(host->parentHandle(), 200, 100));
    // Reaching below the child window, as a menu does in a short editor.
    const CRect area(20, 60, 120, 260);
    ASSERT_TRUE(backend.openPopup(area));
    const Window popup = backend.popupWindow();
    ASSERT_NE(popup, 0u);
    XSync(host->display, False);
    backend.pointer();

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(host->display, popup, &attributes));
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, 100);
    EXPECT_EQ(attributes.height, 200);
    EXPECT_EQ(host->onRoot(popup, 0, 0), host->onRoot(backend.window(), 20, 60));
    // A top-level window: a child of the root, above the host's window.
    const std::vector<Window> top = host->children(DefaultRootWindow(host->display));
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.back(), popup);

    RgbaSurface picture(100, 200);
    paintQuadrants(picture, kGreen, kBlue, kWhite, kRed);
    backend.presentPopup(picture);
    backend.pointer();
    EXPECT_EQ(host->pixelOf(popup, 5, 5), kGreen);
    EXPECT_EQ(host->pixelOf(popup, 95, 195), kRed);
    // Seen on screen where it lies outside the child window.
    const auto [x, y] = host->onRoot(popup, 95, 195);
    EXPECT_EQ(host->pixelOf(DefaultRootWindow(host->display), x, y), kRed);

    // Opening again moves and resizes the same pop-up.
    ASSERT_TRUE(backend.openPopup(CRect(0, 100, 50, 150)));
    EXPECT_EQ(backend.popupWindow(), popup);
    backend.pointer();
    ASSERT_TRUE(XGetWindowAttributes(host->display, popup, &attributes));
    EXPECT_EQ(attributes.width, 50);
    EXPECT_EQ(host->onRoot(popup, 0, 0), host->onRoot(backend.window(), 0, 100));

    backend.closePopup();
    backend.pointer();
    EXPECT_EQ(backend.popupWindow(), 0u);
    EXPECT_FALSE(host->exists(popup));
    backend.closePopup(); // harmless

    // A pop-up still open when the window closes goes with it.
    ASSERT_TRUE(backend.openPopup(area));
    const Window second = backend.popupWindow();
    backend.close();
    EXPECT_FALSE(host->exists(second));
    EXPECT_TRUE(seenErrors().empty());
}

} // namespace
} // namespace tyx::test
