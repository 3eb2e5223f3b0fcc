// The panel's scale as a VST 2.4 host on Linux meets it: the built Tyx70.so
// loaded with dlopen and driven through its dispatcher, the editor opened
// into a parent window of the test's own. The rectangle the host is told
// before and after each change, audioMasterSizeWindow while open, the child
// window's real size, REAPER's scale message, the desktop's Xft.dpi (set on
// the server as xrdb does) when the host says nothing, and the user's choice
// kept in the real settings file over every hint. Labelled xvfb.
#include <gtest/gtest.h> // before Xlib.h, whose None would clash with gtest's

#include "DisplayAvailable.h"
#include "FileSettingsStore.h"
#include "RecordingHost.h"
#include "ScopedDesktopDpi.h"
#include "SettingsKeys.h"
#include "VstAbi.h"

#include <X11/Xlib.h>

#include <dlfcn.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using tyx::test::ScopedDesktopDpi;
using Size = std::pair<int, int>;
using Sizes = std::vector<Size>;
using PluginMain = AEffect* (*)(audioMasterCallback);

constexpr VstInt32 kScaleIndex = 0x50726553;  // 'PreS'
constexpr VstIntPtr kScaleValue = 0x41654373; // 'AeCs'
constexpr const char* kChoiceValue = "panelscale";

class HostScaleWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!tyx::test::displayAvailable()) GTEST_SKIP() << "no X display";
        library = dlopen(TYX_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        pluginMain = reinterpret_cast<PluginMain>(dlsym(library, "VSTPluginMain"));
        ASSERT_NE(pluginMain, nullptr);
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 1800, 260, 0, 0, 0x303030);
        XMapWindow(display, parent);
        XSync(display, False);
        forgetChoice();
    }
    void TearDown() override
    {
        if (plugin) dispatch(effClose);
        if (display) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
        if (library) dlclose(library);
        forgetChoice();
    }

    void create()
    {
        host.makeCurrent();
        plugin = pluginMain(tyx::test::RecordingHost::callback);
        ASSERT_NE(plugin, nullptr);
        dispatch(effOpen);
    }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0)
    {
        const VstIntPtr answer = plugin->dispatcher(plugin, opcode, index, value, ptr, opt);
        if (opcode == effClose) plugin = nullptr;
        return answer;
    }
    VstIntPtr reaperScale(float factor)
    {
        return dispatch(effVendorSpecific, kScaleIndex, kScaleValue, nullptr, factor);
    }
    bool openEditor()
    {
        return dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))) == 1;
    }
    Size rect()
    {
        ERect* r = nullptr;
        if (dispatch(effEditGetRect, 0, 0, &r) != 1 || !r) return {0, 0};
        return {r->right - r->left, r->bottom - r->top};
    }
    // The editor's child window as the X server has it (0 x 0 without one).
    Size window()
    {
        XSync(display, False);
        Window root = 0, up = 0, *list = nullptr;
        unsigned int count = 0;
        Size size{0, 0};
        if (XQueryTree(display, parent, &root, &up, &list, &count) && count == 1) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, list[0], &attributes)) size = {attributes.width, attributes.height};
        }
        if (list) XFree(list);
        return size;
    }
    Sizes sizeRequests() const
    {
        Sizes out;
        for (const tyx::test::HostCall& call : host.callsOf(audioMasterSizeWindow))
            out.emplace_back(call.index, static_cast<int>(call.value));
        return out;
    }

    // The user's choice in the real settings file (the test's own folder).
    static void storeChoice(uint32_t percent)
    {
        tyx::os::FileSettingsStore store;
        auto key = store.openForWrite(tyx::kProductKey);
        if (!key) key = store.createForWrite(tyx::kProductKey);
        ASSERT_TRUE(key && key->writeDword(kChoiceValue, percent));
    }
    // 0 is no scale: no choice.
    static void forgetChoice() { storeChoice(0); }

    tyx::test::RecordingHost host;
    void* library = nullptr;
    PluginMain pluginMain = nullptr;
    AEffect* plugin = nullptr;
    Display* display = nullptr;
    Window parent = 0;
};

// REAPER's message while the panel is open: the host is asked for the new
// size each time it changes, and the child window has it.
TEST_F(HostScaleWindowTest, AnOpenPanelTakesReapersScaleAndAsksTheHostForTheSize)
{
    ScopedDesktopDpi desktop(nullptr);
    create();
    EXPECT_EQ(rect(), Size(870, 101));
    ASSERT_TRUE(openEditor());
    EXPECT_EQ(window(), Size(870, 101));
    const struct {
        float factor;
        Size size;
        Sizes asked; // every request so far
    } steps[] = {
        {2.0f, {1740, 202}, {{1740, 202}}},
        {2.0f, {1740, 202}, {{1740, 202}}}, // no change: nothing asked
        {1.5f, {1305, 152}, {{1740, 202}, {1305, 152}}},
        {0.0f, {1305, 152}, {{1740, 202}, {1305, 152}}}, // refused
        {1.0f, {870, 101}, {{1740, 202}, {1305, 152}, {870, 101}}},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(step.factor > 0.0f ? 1 : 0, reaperScale(step.factor)) << step.factor;
        dispatch(effEditIdle);
        EXPECT_EQ(rect(), step.size) << step.factor;
        EXPECT_EQ(window(), step.size) << step.factor;
        EXPECT_EQ(sizeRequests(), step.asked) << step.factor;
    }
    dispatch(effEditClose);
    EXPECT_EQ(window(), Size(0, 0));
}

// With no hint from the host the desktop's Xft.dpi rules, as the server has
// it when the host asks: the first rectangle is already right, and a
// resolution changed while closed is read at the next open, where the host
// is asked for the size it no longer knows. A host's hint beats it.
TEST_F(HostScaleWindowTest, TheDesktopsXftDpiSizesThePanelWhenTheHostSaysNothing)
{
    {
        ScopedDesktopDpi desktop(ScopedDesktopDpi::withDpi("192").c_str());
        create();
        EXPECT_EQ(rect(), Size(1740, 202)) << "before any open";
        ASSERT_TRUE(openEditor());
        EXPECT_EQ(window(), Size(1740, 202));
        EXPECT_TRUE(sizeRequests().empty()) << "the host was told the right size";
        dispatch(effEditClose);
    }
    {
        ScopedDesktopDpi desktop(ScopedDesktopDpi::withDpi("144").c_str());
        EXPECT_EQ(rect(), Size(1740, 202)) << "read again when it opens";
        ASSERT_TRUE(openEditor());
        EXPECT_EQ(window(), Size(1305, 152));
        EXPECT_EQ(rect(), Size(1305, 152));
        EXPECT_EQ(sizeRequests(), (Sizes{{1305, 152}}));
        EXPECT_EQ(1, reaperScale(1.0f));
        dispatch(effEditIdle);
        EXPECT_EQ(window(), Size(870, 101)) << "the host's hint over the desktop's";
        dispatch(effEditClose);
        ASSERT_TRUE(openEditor());
        EXPECT_EQ(window(), Size(870, 101)) << "and still at the next open";
    }
}

// The user's choice, kept in the settings file, beats REAPER's message and
// the desktop, in a new instance too, before and after it opens.
TEST_F(HostScaleWindowTest, TheUsersStoredChoiceBeatsEveryHint)
{
    ScopedDesktopDpi desktop(ScopedDesktopDpi::withDpi("192").c_str());
    storeChoice(150);
    create();
    EXPECT_EQ(1, reaperScale(2.0f)) << "taken, though the user's choice rules";
    EXPECT_EQ(rect(), Size(1305, 152));
    ASSERT_TRUE(openEditor());
    EXPECT_EQ(window(), Size(1305, 152));
    EXPECT_EQ(1, reaperScale(1.0f));
    dispatch(effEditIdle);
    EXPECT_EQ(window(), Size(1305, 152));
    EXPECT_TRUE(sizeRequests().empty());
    dispatch(effClose);

    storeChoice(200); // another instance's choice, made meanwhile
    create();
    EXPECT_EQ(1, reaperScale(1.0f));
    EXPECT_EQ(rect(), Size(1740, 202));
}

} // namespace
