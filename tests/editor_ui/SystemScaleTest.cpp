// What the window system tells the panel of its scale, through a headless
// backend that answers as X11 and Windows do: the desktop's resolution
// (Xft.dpi, the system DPI) before the first open and at every open, the
// monitor's at open and, when the window moves to another monitor, at idle.
// Each ranks below the host's hint and the user's choice, and a scale set
// directly (the render tool's --scale) is left alone.
#include "EditorUiTestSupport.h"
#include "FakeSettingsStore.h"
#include "SettingsKeys.h"

#include <utility>

namespace tyx::test {
namespace {

class HintingBackend : public gui::HeadlessBackend {
public:
    double desktopScale() override { return ++desktopAsked, desktop; }
    double childScale(void*) override { return monitor; }
    double windowScale() const override { return isOpen() ? monitor : 0.0; }
    double desktop = 0.0;
    double monitor = 0.0;
    int desktopAsked = 0;
};

using Size = std::pair<int, int>;
using Sizes = std::vector<Size>;

class SystemScaleTest : public EditorUiTest {
protected:
    SystemScaleTest()
    {
        auto backend = std::make_unique<HintingBackend>();
        system = backend.get();
        system->clock.now = 100000;
        platform.reset();
        platform.emplace(os::Services{&settings, nullptr, nullptr, nullptr, &system->clock});
        editor->setWindowBackend(std::move(backend));
        headless = system;
    }
    Size rect()
    {
        ERect* r = nullptr;
        EXPECT_TRUE(editor->getRect(&r));
        return r ? Size(r->right - r->left, r->bottom - r->top) : Size(0, 0);
    }
    Sizes sizeRequests() const
    {
        Sizes out;
        for (const HostCall& call : host.callsOf(audioMasterSizeWindow))
            out.emplace_back(call.index, static_cast<int>(call.value));
        return out;
    }
    Size window() const { return {headless->screen().width(), headless->screen().height()}; }

    os::FakeSettingsStore settings;
    HintingBackend* system = nullptr;
};

TEST_F(SystemScaleTest, TheDesktopIsAskedAtTheFirstRectangleAndAtEveryOpenOnly)
{
    system->desktop = 2.0;
    EXPECT_EQ(rect(), Size(1740, 202));
    EXPECT_EQ(rect(), Size(1740, 202));
    EXPECT_EQ(system->desktopAsked, 1) << "a host asks for the rectangle often: the desktop once";
    system->desktop = 1.5; // the user changes the desktop's resolution
    EXPECT_EQ(rect(), Size(1740, 202)) << "not seen until the panel opens";
    openEditor();
    EXPECT_EQ(system->desktopAsked, 2);
    EXPECT_EQ(rect(), Size(1305, 152));
    EXPECT_EQ(window(), Size(1305, 152));
    EXPECT_EQ(sizeRequests(), (Sizes{{1305, 152}})) << "the host had the old size";
    editor->close();
    system->desktop = 0.0; // no Xft.dpi any more
    openEditor();
    EXPECT_EQ(window(), Size(870, 101));
    EXPECT_EQ(sizeRequests(), (Sizes{{1305, 152}, {870, 101}}));
}

TEST_F(SystemScaleTest, TheMonitorRanksBelowTheHostAndAboveTheDesktop)
{
    system->desktop = 1.0;
    system->monitor = 1.5;
    openEditor();
    EXPECT_EQ(window(), Size(1305, 152)) << "the monitor over the desktop";
    // The window moves to a monitor of 192 dpi: followed at the next idle.
    system->monitor = 2.0;
    editor->idle();
    editor->idle();
    EXPECT_EQ(window(), Size(1740, 202));
    EXPECT_EQ(sizeRequests(), (Sizes{{1305, 152}, {1740, 202}}));
    editor->setHostScale(1.0);
    EXPECT_EQ(window(), Size(870, 101)) << "the host's hint over the monitor";
    system->monitor = 1.5;
    editor->idle();
    EXPECT_EQ(window(), Size(870, 101));
    editor->setHostScale(0.0); // withdrawn
    EXPECT_EQ(window(), Size(1305, 152));
    EXPECT_TRUE(editor->chooseScale(200));
    system->monitor = 1.0;
    editor->idle();
    EXPECT_EQ(window(), Size(1740, 202)) << "the user's choice over all";
}

TEST_F(SystemScaleTest, AScaleSetDirectlyStaysThroughTheRectangleAndTheOpen)
{
    system->desktop = 2.0;
    system->monitor = 2.0;
    editor->setScale(150);
    EXPECT_EQ(rect(), Size(1305, 152));
    openEditor();
    EXPECT_EQ(window(), Size(1305, 152));
    EXPECT_TRUE(sizeRequests().empty());
}

} // namespace
} // namespace tyx::test

namespace tyx::test {
namespace {

// The picture of a panel rebuilt at a new scale (the monitor's, the host's)
// is the picture of one opened at that scale.
TEST_F(SystemScaleTest, APanelRebuiltAtAScaleShowsWhatOneOpenedAtItShows)
{
    auto picture = [this] {
        editor->idle();
        editor->idle();
        const gui::RgbaSurface& shown = headless->screen();
        return std::vector<uint8_t>(shown.pixels(), shown.pixels() + 4 * shown.width() * shown.height());
    };
    system->monitor = 2.0;
    openEditor();
    const std::vector<uint8_t> opened = picture();
    editor->close();
    system->monitor = 1.0;
    openEditor();
    ASSERT_EQ(window(), Size(870, 101));
    system->monitor = 2.0;
    editor->idle();
    ASSERT_EQ(window(), Size(1740, 202));
    EXPECT_TRUE(picture() == opened) << "rebuilt by the monitor";
    editor->close();
    openEditor();
    editor->setHostScale(1.0);
    editor->setHostScale(2.0);
    ASSERT_EQ(window(), Size(1740, 202));
    EXPECT_TRUE(picture() == opened) << "rebuilt by the host";
}

} // namespace
} // namespace tyx::test
