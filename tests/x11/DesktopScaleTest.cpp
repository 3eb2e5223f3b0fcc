// The desktop's scale as the X11 backend reads it from a real server: the
// Xft.dpi resource that the test puts on the root window, as xrdb does.
#include "X11TestHost.h"

#include "ScopedDesktopDpi.h"

#include <optional>
#include <string>

namespace tyx::test {
namespace {

struct Setting {
    const char* what;
    std::optional<std::string> resources;
    double factor;
};

TEST_F(X11Test, TheDesktopScaleIsXftDpiOver96AsTheServerHoldsItNow)
{
    const Setting settings[] = {
        {"no resource string", std::nullopt, 0.0},
        {"resources without Xft.dpi", std::string("Xcursor.size:\t24\n"), 0.0},
        {"96 dpi", ScopedDesktopDpi::withDpi("96"), 1.0},
        {"144 dpi", ScopedDesktopDpi::withDpi("144"), 1.5},
        {"192 dpi", ScopedDesktopDpi::withDpi("192"), 2.0},
        {"garbage", ScopedDesktopDpi::withDpi("very high"), 0.0},
    };
    // Asked closed and open: each answer is the server's value at the time
    // of asking, not one remembered from an earlier connection.
    ASSERT_TRUE(backend.open(host->parentHandle(), 100, 50));
    for (const Setting& setting : settings) {
        ScopedDesktopDpi desktop(setting.resources ? setting.resources->c_str() : nullptr);
        ASSERT_TRUE(desktop.ready());
        EXPECT_DOUBLE_EQ(setting.factor, backend.desktopScale()) << setting.what << ", window open";
        backend.close();
        EXPECT_DOUBLE_EQ(setting.factor, backend.desktopScale()) << setting.what << ", window closed";
        ASSERT_TRUE(backend.open(host->parentHandle(), 100, 50));
    }
}

TEST_F(X11Test, AskingTheDesktopScaleLeavesNoConnectionBehind)
{
    ScopedDesktopDpi desktop(ScopedDesktopDpi::withDpi("144").c_str());
    const int before = socketCount();
    for (int i = 0; i < 50; ++i)
        ASSERT_DOUBLE_EQ(1.5, backend.desktopScale());
    EXPECT_EQ(before, socketCount());
}

} // namespace
} // namespace tyx::test
