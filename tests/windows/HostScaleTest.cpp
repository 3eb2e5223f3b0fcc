// Tyx70.dll's panel at a Windows screen's scale, as a host meets it: the DLL
// loaded through VSTPluginMain, the editor opened with effEditOpen in a
// host-like window, the host's loop idling it. Run twice under wine: in the
// plain prefix (96 dpi, 100 %) and, with TYX_WINE_DPI=192, in a prefix
// whose screen has 192 dpi, where the panel must come up at 200 % from the
// first rectangle on. In both: REAPER's scale message beats the monitor's,
// the user's stored choice beats both, and every change the host is asked
// for (audioMasterSizeWindow) is the size the child window then has.
#include "RecordingHost.h"
#include "VstAbi.h"
#include "Win32TestInput.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Size = std::pair<int, int>;
using Sizes = std::vector<Size>;
using PluginMain = AEffect* (*)(audioMasterCallback);

constexpr VstInt32 kScaleIndex = 0x50726553;  // 'PreS'
constexpr VstIntPtr kScaleValue = 0x41654373; // 'AeCs'

// The screen's scale this run is for, from the prefix it runs in.
int screenScale()
{
    const char* dpi = std::getenv("TYX_WINE_DPI");
    return dpi && std::strcmp(dpi, "192") == 0 ? 200 : 100;
}

Size atScale(int percent)
{
    return percent == 200 ? Size(1740, 202) : percent == 150 ? Size(1305, 152) : Size(870, 101);
}

class HostScaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        library = dlopen(TYX_PLUGIN_PATH, RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        pluginMain = reinterpret_cast<PluginMain>(dlsym(library, "VSTPluginMain"));
        ASSERT_NE(pluginMain, nullptr);
        parent = tyx::test::makeHostWindow(L"Tyx70ScaleTestHost", L"scale test host", 20, 20, 1800, 260);
        ASSERT_NE(parent, nullptr);
        storeChoice(0); // no choice (0 is no scale)
    }
    void TearDown() override
    {
        if (plugin) dispatch(effClose);
        if (parent) DestroyWindow(parent);
        pump();
        if (library) dlclose(library);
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
    static void pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // A few rounds of the host's loop: messages, then the editor's idle.
    void idle()
    {
        for (int i = 0; i < 3; ++i) {
            pump();
            dispatch(effEditIdle);
            Sleep(20);
        }
    }
    Size rect()
    {
        ERect* r = nullptr;
        if (dispatch(effEditGetRect, 0, 0, &r) != 1 || !r) return {0, 0};
        return {r->right - r->left, r->bottom - r->top};
    }
    Size window() const
    {
        HWND child = GetWindow(parent, GW_CHILD);
        RECT client{};
        if (!child || !GetClientRect(child, &client)) return {0, 0};
        return {client.right, client.bottom};
    }
    Sizes sizeRequests() const
    {
        Sizes out;
        for (const tyx::test::HostCall& call : host.callsOf(audioMasterSizeWindow))
            out.emplace_back(call.index, static_cast<int>(call.value));
        return out;
    }
    // The user's choice where the plug-in keeps it (the suite's registry sandbox).
    static void storeChoice(DWORD percent)
    {
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueA(HKEY_CURRENT_USER, "SOFTWARE\\Tyx-auralworks\\Tyx70", "panelscale",
                                                 REG_DWORD, &percent, sizeof percent));
    }

    tyx::test::RecordingHost host;
    void* library = nullptr;
    PluginMain pluginMain = nullptr;
    AEffect* plugin = nullptr;
    HWND parent = nullptr;
};

TEST_F(HostScaleTest, ThePanelComesUpAtTheScreensScaleAndAHostsHintBeatsIt)
{
    const Size screen = atScale(screenScale());
    create();
    EXPECT_EQ(rect(), screen) << "before any open";
    ASSERT_EQ(1, dispatch(effEditOpen, 0, 0, parent));
    idle();
    EXPECT_EQ(window(), screen);
    EXPECT_EQ(rect(), screen);
    EXPECT_TRUE(sizeRequests().empty()) << "the host was told the right size before it opened";

    const struct {
        float factor;
        Size size;
    } steps[] = {{1.5f, {1305, 152}}, {2.0f, {1740, 202}}, {1.0f, {870, 101}}};
    Sizes asked;
    for (const auto& step : steps) {
        EXPECT_EQ(1, dispatch(effVendorSpecific, kScaleIndex, kScaleValue, nullptr, step.factor));
        idle();
        asked.push_back(step.size);
        EXPECT_EQ(rect(), step.size) << step.factor;
        EXPECT_EQ(window(), step.size) << step.factor << ": REAPER's hint over the monitor's";
        EXPECT_EQ(sizeRequests(), asked) << step.factor;
    }
    dispatch(effEditClose);
    ASSERT_EQ(1, dispatch(effEditOpen, 0, 0, parent));
    idle();
    EXPECT_EQ(window(), Size(870, 101)) << "the hint holds at the next open";
}

TEST_F(HostScaleTest, TheUsersStoredChoiceBeatsTheMonitorAndTheHost)
{
    storeChoice(150);
    create();
    EXPECT_EQ(rect(), Size(1305, 152));
    ASSERT_EQ(1, dispatch(effEditOpen, 0, 0, parent));
    idle();
    EXPECT_EQ(window(), Size(1305, 152));
    EXPECT_EQ(1, dispatch(effVendorSpecific, kScaleIndex, kScaleValue, nullptr, 2.0f));
    idle();
    EXPECT_EQ(window(), Size(1305, 152));
    EXPECT_TRUE(sizeRequests().empty());
}

} // namespace
