// The view of Tyx70.vst3 (the Windows build, under wine) in a Win32 window
// of the test's own, opened as a VST 3 host opens it: createView, setFrame,
// attached(HWND); no run loop on Windows, so the panel runs its own timer.
// A click on Power comes as the window's own mouse messages.
#include "Vst3TestHost.h"

#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>
#include <vector>

using tyx::test::Vst3Instance;
using tyx::test::Vst3Module;
using tyx::test::Vst3TestHost;
using namespace tyx::vst3;

namespace {

constexpr ParamID kFbck = 6, kPower = 14;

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
    c.lpszClassName = "TyxVst3TestParent";
    RegisterClassA(&c);
    HWND parent = CreateWindowExA(0, c.lpszClassName, "Tyx70 VST 3 test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                  900, 160, nullptr, nullptr, c.hInstance, nullptr);
    pump(100);
    return parent;
}

} // namespace

TEST(Vst3Win32Window, OpensInTheHostWindowTakesAClickAndCloses)
{
    Vst3Module module(TYX_VST3_PATH);
    ASSERT_TRUE(module.loaded()) << module.error;
    Vst3TestHost host(false);
    auto instance = std::make_unique<Vst3Instance>(module, host);
    ASSERT_TRUE(instance->ready());
    IPlugView* view = instance->controller->createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);

    HWND parent = makeParent();
    ASSERT_NE(parent, nullptr);
    view->setFrame(&host);
    ASSERT_EQ(view->attached(parent, kPlatformTypeHWND), kResultOk);
    HWND child = GetWindow(parent, GW_CHILD);
    ASSERT_NE(child, nullptr);
    RECT area;
    GetClientRect(child, &area);
    EXPECT_EQ(area.right - area.left, 870);
    EXPECT_EQ(area.bottom - area.top, 101);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right, 870);
    EXPECT_EQ(size.bottom, 101);
    pump(200);

    // The host moves Fbck: the panel's own timer shows it.
    instance->controller->setParamNormalized(kFbck, 0.0);
    pump(200);
    const std::vector<COLORREF> low = knobPixels(child);
    instance->controller->setParamNormalized(kFbck, 1.0);
    pump(300);
    EXPECT_NE(knobPixels(child), low);

    ASSERT_EQ(instance->value(kPower), 1.0);
    host.edits.clear();
    const LPARAM at = MAKELPARAM(829, 55);
    PostMessageA(child, WM_MOUSEMOVE, 0, at);
    PostMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, at);
    pump(100);
    PostMessageA(child, WM_LBUTTONUP, 0, at);
    pump(300);
    EXPECT_EQ(instance->value(kPower), 0.0);
    const auto power = host.editsOf(kPower);
    ASSERT_GE(power.size(), 3u);
    EXPECT_EQ(power.front().kind, 'b');
    EXPECT_EQ(power.back().kind, 'e');

    view->removed();
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    view->setFrame(nullptr);
    view->release();
    pump(100); // no timer of the closed panel fires any more
    instance.reset();
    EXPECT_EQ(host.references, 1u);
    DestroyWindow(parent);
}
