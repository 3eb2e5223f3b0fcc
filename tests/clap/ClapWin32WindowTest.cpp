// The panel of Tyx70.clap (the Windows build, under wine) in a Win32 window
// of the test's own, opened as a CLAP host opens it: gui.create("win32"),
// set_parent, show; no host timer, so the panel runs its own. A click on
// Power comes as the window's own mouse messages.
#include "ClapTestHost.h"

#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>
#include <vector>

using tyx::test::ClapInstance;
using tyx::test::ClapLibrary;
using tyx::test::ClapOutputList;
using tyx::test::ClapTestHost;

namespace {

const ClapLibrary& library()
{
    static ClapLibrary loaded(TYX_CLAP_PATH);
    return loaded;
}

constexpr clap_id kFbck = 6, kPower = 14;

// The host's message loop for `ms` milliseconds.
void pump(int ms)
{
    const DWORD until = GetTickCount() + (DWORD)ms;
    while ((int)(until - GetTickCount()) > 0) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(10);
    }
}

// The Fbck knob's pixels (200, 25, 235, 60) as the window shows them.
std::vector<COLORREF> knobPixels(HWND child)
{
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(child);
    for (int y = 25; y < 60; ++y)
        for (int x = 200; x < 235; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(child, dc);
    return pixels;
}

HWND makeParent()
{
    WNDCLASSA c = {};
    c.lpfnWndProc = DefWindowProcA;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "TyxClapTestParent";
    RegisterClassA(&c);
    HWND parent = CreateWindowExA(0, c.lpszClassName, "Tyx70 CLAP test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                  900, 160, nullptr, nullptr, c.hInstance, nullptr);
    pump(100);
    return parent;
}

} // namespace

TEST(ClapWin32Window, OpensInTheHostWindowTakesAClickAndCloses)
{
    ASSERT_TRUE(library().loaded()) << library().error;
    ClapTestHost host(false); // no timer-support: the panel runs its own timer
    auto instance = std::make_unique<ClapInstance>(library(), host);
    ASSERT_TRUE(instance->initialised);
    auto gui = instance->extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->is_api_supported(instance->plugin, CLAP_WINDOW_API_WIN32, false));
    EXPECT_FALSE(gui->is_api_supported(instance->plugin, CLAP_WINDOW_API_X11, false));

    HWND parent = makeParent();
    ASSERT_NE(parent, nullptr);
    ASSERT_TRUE(gui->create(instance->plugin, CLAP_WINDOW_API_WIN32, false));
    clap_window_t window;
    window.api = CLAP_WINDOW_API_WIN32;
    window.win32 = parent;
    ASSERT_TRUE(gui->set_parent(instance->plugin, &window));
    ASSERT_TRUE(gui->show(instance->plugin));
    HWND child = GetWindow(parent, GW_CHILD);
    ASSERT_NE(child, nullptr);
    RECT area;
    GetClientRect(child, &area);
    EXPECT_EQ(area.right - area.left, 870);
    EXPECT_EQ(area.bottom - area.top, 101);
    pump(200);

    // The host moves Fbck: the panel's own timer shows it.
    tyx::test::ClapEventList set;
    set.paramValue(0, kFbck, 0.0);
    instance->flush(&set, nullptr);
    pump(200);
    const std::vector<COLORREF> low = knobPixels(child);
    set.clear();
    set.paramValue(0, kFbck, 1.0);
    instance->flush(&set, nullptr);
    pump(300);
    EXPECT_NE(knobPixels(child), low);

    ASSERT_EQ(instance->value(kPower), 1.0);
    const LPARAM at = MAKELPARAM(829, 55);
    PostMessageA(child, WM_MOUSEMOVE, 0, at);
    PostMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, at);
    pump(100);
    PostMessageA(child, WM_LBUTTONUP, 0, at);
    pump(300);
    EXPECT_EQ(instance->value(kPower), 0.0);
    ClapOutputList out;
    instance->flush(nullptr, &out);
    int begins = 0, ends = 0;
    for (const auto& e : out.events) {
        if (e.param != kPower) continue;
        begins += e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN;
        ends += e.type == CLAP_EVENT_PARAM_GESTURE_END;
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);

    gui->destroy(instance->plugin);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    pump(100); // no timer of the closed panel fires any more
    instance.reset();
    DestroyWindow(parent);
}
