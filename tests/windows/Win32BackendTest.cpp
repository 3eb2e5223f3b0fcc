// The Win32 window backend on real (wine) windows: a host-like parent
// window, input through SendInput (which wine turns into the same
// messages and key state as real devices), pixels read back from the
// window, the pop-up, keyboard focus and the one handling of each key
// press, a parent destroyed first, and the module's window class.
#include "CButtonState.h"
#include "RgbaSurface.h"
#include "Win32Api.h"
#include "Win32Backend.h"
#include "Win32TestInput.h"
#include "Win32WindowClass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <vector>

namespace tyx::gui {
namespace {

using Type = WindowEvent::Type;
using test::key;
using test::mouse;
using test::send;

// The host stands away from the screen's corner, so a point a little left of the child, such as x
// = -5, is still on the screen and the cursor can go there.
constexpr int kHostX = 100, kHostY = 120, kWidth = 200, kHeight = 100;

// Handles whatever is queued for any window of this thread and returns as soon as the queue is
// empty; it does not wait for more. TranslateMessage has to come before the dispatch, since it
// makes the character messages out of key presses.
void pumpAll()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Runs the thread's messages (as a host's loop does) for up to 5 s, until
// `enough` says so.
template <typename Done> bool pumpUntil(Done enough)
{
    const DWORD start = GetTickCount();
    while (!enough()) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it is 32 ms.
        if (GetTickCount() - start > 5000) return false;
        pumpAll();
        // Sleeps until input arrives, but at most 10 ms, so the loop neither spins nor misses a
        // condition that comes true without a message.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// Gives each test an open backend inside a real parent window. Tests send input or messages, pump
// them, and then either take the queued events or ask Windows directly about windows, focus and
// pixels.
class Win32BackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = test::makeHostWindow(L"Tyx70BackendTestHost", L"backend test host", kHostX, kHostY, 400, 300);
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(backend.open(host, kWidth, kHeight));
        child = static_cast<HWND>(backend.nativeWindow());
        pumpAll();
        // Opening may queue events of its own; they are thrown away so that tests count only what
        // they cause.
        drain();
    }
    // Closes the backend before its parent goes. `host` is null when a test destroyed it itself or
    // when SetUp could not create it, as TearDown runs in that case too. The last pump leaves no
    // messages for the next test.
    void TearDown() override
    {
        backend.close();
        if (host) DestroyWindow(host);
        pumpAll();
    }
    void drain()
    {
        WindowEvent event;
        while (backend.nextEvent(event)) {
        }
    }
    // Takes the events out of the backend's queue, so a second call returns only newer ones. A
    // test that wants several types keeps the result and filters it with only().
    std::vector<WindowEvent> events()
    {
        std::vector<WindowEvent> all;
        WindowEvent event;
        while (backend.nextEvent(event))
            all.push_back(event);
        return all;
    }
    static std::vector<WindowEvent> only(const std::vector<WindowEvent>& all, Type type)
    {
        std::vector<WindowEvent> some;
        for (const auto& e : all)
            if (e.type == type) some.push_back(e);
        return some;
    }
    void cursorTo(int x, int y) // in the child's coordinates
    {
        // SetCursorPos wants screen coordinates. The pump afterwards lets the window see the move
        // before the test goes on.
        POINT at{x, y};
        ClientToScreen(child, &at);
        SetCursorPos(at.x, at.y);
        pumpAll();
    }
    // Reads from the window itself, not from the surface, so it shows what present() really put
    // there. The colour compares directly with RGB().
    COLORREF shownAt(int x, int y)
    {
        HDC dc = GetDC(child);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(child, dc);
        return colour;
    }

    HWND host = nullptr;
    HWND child = nullptr;
    Win32Backend backend;
};

TEST(Win32BackendOpenTest, RefusesNullAndStaleParentsAndLeavesNothing)
{
    Win32Backend backend;
    EXPECT_FALSE(backend.open(nullptr, 10, 10));
    // Once destroyed, this is a handle that is not null but names no window, so a mere null check
    // in open() would let it through.
    HWND stale = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(stale);
    EXPECT_FALSE(backend.open(stale, 10, 10));
    EXPECT_FALSE(backend.isOpen());
    EXPECT_EQ(backend.nativeWindow(), nullptr);
    // Without a window pause() reports false, which tells a waiting loop to stop.
    EXPECT_FALSE(backend.pause(0));
}

TEST_F(Win32BackendTest, ABorderlessChildOfTheParentWithTheModulesClass)
{
    EXPECT_EQ(GetParent(child), host);
    RECT client{};
    GetClientRect(child, &client);
    // A client area starts at 0, 0, so its right and bottom are its width and height.
    EXPECT_EQ(client.right, kWidth);
    EXPECT_EQ(client.bottom, kHeight);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & (WS_BORDER | WS_CAPTION | WS_THICKFRAME));
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    EXPECT_STREQ(name, Win32WindowClass::name());
    wchar_t expected[64];
    // The address is padded to 16 hex digits: a module at 0x140000000 gives
    // Tyx70Frame0000000140000000. The backend is linked into the test program, so the program's
    // own module is the one to expect.
    std::swprintf(expected, 64, L"Tyx70Frame%016llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr))));
    EXPECT_STREQ(name, expected) << "the name holds the module's address";
    // A second window shares the class registered once.
    Win32Backend second;
    // Opened while the first window still uses the class, so open() must cope with a class that is
    // already registered.
    ASSERT_TRUE(second.open(host, 10, 10));
    EXPECT_TRUE(Win32WindowClass::isRegistered());
    second.close();
}

TEST_F(Win32BackendTest, PresentShowsTheAreaAndPaintKeepsThePicture)
{
    RgbaSurface surface(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The four bytes are red, green, blue and alpha, in that order.
            uint8_t* p = surface.pixel(x, y);
            p[0] = 200, p[1] = 30, p[2] = 60, p[3] = 255;
        }
    backend.present(surface, CRect(0, 0, kWidth, kHeight));
    EXPECT_EQ(shownAt(5, 5), RGB(200, 30, 60));
    // Only the area is taken from the surface.
    for (int y = 10; y < 20; ++y)
        for (int x = 50; x < 70; ++x)
            surface.pixel(x, y)[1] = 250;
    // A change outside the area presented next: it must not appear, so (5, 5) is expected to keep
    // its green of 30.
    surface.pixel(5, 5)[1] = 250;
    // Right and bottom are exclusive: (69, 19) is the last pixel that changes and (70, 20) keeps
    // the old colour.
    backend.present(surface, CRect(50, 10, 70, 20));
    EXPECT_EQ(shownAt(50, 10), RGB(200, 250, 60));
    EXPECT_EQ(shownAt(69, 19), RGB(200, 250, 60));
    EXPECT_EQ(shownAt(70, 20), RGB(200, 30, 60));
    EXPECT_EQ(shownAt(5, 5), RGB(200, 30, 60));
    // Uncovered (invalidated by someone else): painted again from the picture.
    RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Nothing was presented since the redraw, so the backend must have kept its own copy of the
    // picture, with both presents merged in it.
    EXPECT_EQ(shownAt(60, 15), RGB(200, 250, 60));
    EXPECT_EQ(shownAt(150, 80), RGB(200, 30, 60));
}

TEST_F(Win32BackendTest, PointerIsTheLiveCursorAndButtonState)
{
    cursorTo(30, 40);
    EXPECT_EQ(backend.pointer().where, CPoint(30, 40));
    EXPECT_EQ(backend.pointer().buttons, 0);
    // The modifier and the button are reported in one value, as combined bits.
    send({key(VK_SHIFT, false), mouse(MOUSEEVENTF_LEFTDOWN)});
    pumpAll();
    EXPECT_EQ(backend.pointer().buttons, kLButton | kShift);
    // x is left of the window and y is 50 below its height of 100, and neither may be clamped.
    cursorTo(-5, 150); // outside the window: still followed
    EXPECT_EQ(backend.pointer().where, CPoint(-5, 150));
    send({mouse(MOUSEEVENTF_LEFTUP), key(VK_SHIFT, true), key(VK_CONTROL, false), mouse(MOUSEEVENTF_RIGHTDOWN)});
    pumpAll();
    EXPECT_EQ(backend.pointer().buttons, kRButton | kControl);
    // Injected keys and buttons stay down until they are released, beyond the end of a test, so
    // everything pressed is let go here.
    send({mouse(MOUSEEVENTF_RIGHTUP), key(VK_CONTROL, true)});
    pumpAll();
    EXPECT_EQ(backend.pointer().buttons, 0);
}

TEST_F(Win32BackendTest, ClicksAndWheelTurnsArriveAsEvents)
{
    cursorTo(30, 40);
    send({mouse(MOUSEEVENTF_LEFTDOWN), mouse(MOUSEEVENTF_LEFTUP)});
    // Waits for at least two events, since others may arrive as well; only() then picks out the
    // two that count.
    ASSERT_TRUE(pumpUntil([&] { return backend.pendingEvents() >= 2; }));
    auto all = events();
    const auto downs = only(all, Type::MouseDown), ups = only(all, Type::MouseUp);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].where, CPoint(30, 40));
    // The press already includes its own button, and the release no longer does.
    EXPECT_EQ(downs[0].buttons, kLButton);
    EXPECT_EQ(ups[0].buttons, 0);

    // The cast is needed because the wheel amount travels in an unsigned field. One notch of -120
    // must arrive as a distance of -1.
    send({mouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA))});
    ASSERT_TRUE(pumpUntil([&] { return backend.pendingEvents() >= 1; }))
        << "the wheel reaches the window under the cursor";
    all = events();
    const auto wheels = only(all, Type::Wheel);
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(wheels[0].distance, -1.0f);
    EXPECT_EQ(wheels[0].where, CPoint(30, 40));
}

TEST_F(Win32BackendTest, PauseRunsTheWindowsMessagesWhileAMouseLoopHoldsTheThread)
{
    cursorTo(20, 20);
    // Sent after the last pump of cursorTo(), so these messages are still waiting when the pauses
    // begin.
    send({mouse(MOUSEEVENTF_LEFTDOWN), mouse(MOUSEEVENTF_LEFTUP)});
    // No host loop runs: only the backend's pauses take the messages in.
    for (int i = 0; i < 100 && backend.pendingEvents() < 2; ++i)
        EXPECT_TRUE(backend.pause(5));
    EXPECT_EQ(only(events(), Type::MouseDown).size(), 1u);
}

TEST_F(Win32BackendTest, KeyboardFocusIsTakenAndGivenBack)
{
    // Gives the focus a known owner first, to which the backend must hand it back.
    SetFocus(host);
    backend.setKeyboardFocus(true);
    EXPECT_EQ(GetFocus(), child);
    backend.setKeyboardFocus(false);
    EXPECT_EQ(GetFocus(), host);
}

// The host's loop as many hosts run it: a key message for our window is
// offered through effEditKeyDown first (acceptHostKey here), then dispatched;
// or dispatched first and offered afterwards. Either way one KeyDown.
class KeyOrderTest : public Win32BackendTest, public ::testing::WithParamInterface<bool> {};

// The parameter says whether the host offers a key before or after dispatching it. Presses taken
// through acceptHostKey() are counted in `hostTook`, those that the window reports are collected
// in `downs`, and the two together must come to three.
TEST_P(KeyOrderTest, EachPressIsHandledOnceWhicheverWayComesFirst)
{
    const bool hostFirst = GetParam();
    backend.setKeyboardFocus(true);
    ASSERT_EQ(GetFocus(), child);
    send({key('A', false), key('A', true), key(VK_LEFT, false), key(VK_LEFT, true), key(VK_SPACE, false),
          key(VK_SPACE, true)});
    int hostTook = 0;
    const auto offer = [&](const MSG& message) {
        // Releases and character messages are not offered; a press is offered once.
        if (message.message != WM_KEYDOWN) return;
        CKeyCode code;
        if (message.wParam == VK_LEFT)
            code.virt = kVKeyLeft;
        else if (message.wParam == VK_SPACE)
            code.virt = kVKeySpace; // hosts name it by its VST key, the window by its character
        else
            code.character = 'A'; // upper or lower case, it is the same press
        // Adds 1 when the backend takes the key and 0 when it declines, as it must for a press
        // that the window has already handled.
        hostTook += backend.acceptHostKey(code, true);
    };
    const auto hostLoop = [&] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The message is dispatched even after the host's offer was accepted, so the window
            // sees the press a second time and has to ignore it.
            if (hostFirst) offer(message);
            TranslateMessage(&message);
            DispatchMessageW(&message);
            if (!hostFirst) offer(message);
        }
    };
    // Until all three presses have been taken one way or the other (bounded),
    // then once more for a second copy of either.
    std::vector<WindowEvent> downs;
    const auto take = [&] {
        for (const auto& e : only(events(), Type::KeyDown))
            downs.push_back(e);
    };
    const DWORD start = GetTickCount();
    // Either route counts towards the three. A lost press ends the loop by its time limit, and the
    // check below then fails.
    while (hostTook + static_cast<int>(downs.size()) < 3 && GetTickCount() - start < 5000) {
        hostLoop();
        take();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    // Gives a late duplicate up to 50 ms to turn up; it would raise the sum to four.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    hostLoop();
    take();
    EXPECT_EQ(hostTook + static_cast<int>(downs.size()), 3) << "three presses, each handled once";
    if (hostFirst)
        EXPECT_EQ(hostTook, 3);
    else {
        ASSERT_EQ(downs.size(), 3u);
        // No Shift is held, so the window reports a small letter although the host offers 'A'; the
        // two still have to be matched as one press.
        EXPECT_EQ(downs[0].key.character, 'a');
        EXPECT_EQ(downs[1].key.virt, kVKeyLeft);
        EXPECT_EQ(downs[2].key.character, ' ');
    }
}

// Bool() runs the test with false and with true, once for each order.
INSTANTIATE_TEST_SUITE_P(HostFirstOrWindowFirst, KeyOrderTest, ::testing::Bool());

TEST_F(Win32BackendTest, ThePopupIsATopLevelWindowAtItsArea)
{
    // In the child's coordinates: 80 wide and 150 high, starting where the child ends. A child
    // window would be clipped there, so the pop-up has to be a window of its own.
    const CRect area(10, kHeight, 90, kHeight + 150); // reaching below the window
    ASSERT_TRUE(backend.openPopup(area));
    HWND popup = static_cast<HWND>(backend.popupWindow());
    ASSERT_TRUE(IsWindow(popup));
    EXPECT_TRUE(IsWindowVisible(popup));
    // For a top-level pop-up GetParent returns the owner, not a containing window.
    EXPECT_EQ(GetParent(popup), host) << "owned by the host's top-level window";
    RECT rect{};
    GetWindowRect(popup, &rect);
    // The area is relative to the child while GetWindowRect answers in screen coordinates, so the
    // corner is converted before comparing.
    POINT corner{area.left, area.top};
    ClientToScreen(child, &corner);
    EXPECT_EQ(rect.left, corner.x);
    EXPECT_EQ(rect.top, corner.y);
    EXPECT_EQ(rect.right - rect.left, area.width());
    EXPECT_EQ(rect.bottom - rect.top, area.height());
    EXPECT_NE(GetForegroundWindow(), popup) << "not activated";
    RgbaSurface picture(area.width(), area.height());
    // Only red and alpha are set; the expected pure red also relies on a new surface starting with
    // green and blue at zero.
    picture.pixel(3, 4)[0] = 255;
    picture.pixel(3, 4)[3] = 255;
    backend.presentPopup(picture);
    HDC dc = GetDC(popup);
    EXPECT_EQ(GetPixel(dc, 3, 4), RGB(255, 0, 0));
    ReleaseDC(popup, dc);
    backend.closePopup();
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(Win32BackendTest, AParentDestroyedFirstEndsInputAndCloseIsSafe)
{
    // The pop-up is open as well, so that both windows have to go with the host: one as its child,
    // the other because the host owns it.
    backend.openPopup(CRect(0, 0, 20, 20));
    HWND popup = static_cast<HWND>(backend.popupWindow());
    DestroyWindow(host);
    // Keeps TearDown from destroying the window a second time.
    host = nullptr;
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(popup));
    // From here on the backend has to notice by itself that its window is gone, as nobody has
    // called close() yet.
    EXPECT_FALSE(backend.isOpen());
    EXPECT_FALSE(backend.pause(0));
    EXPECT_EQ(backend.pointer().buttons, 0);
    RgbaSurface surface(kWidth, kHeight);
    backend.present(surface, CRect(0, 0, kWidth, kHeight)); // nothing to draw on, no harm
    // TearDown calls close() once more, so it must bear both a window already destroyed and a
    // repeated call.
    backend.close();
}

// The editor's windows are per-monitor aware under a host thread that is
// not (the child like its aware parent; the pop-up, a top-level window,
// by the backend's own doing), the host's thread is left as it was, and
// the monitor's DPI follows what Windows tells the window. (Windows, and
// wine, keep a child as unaware as an unaware parent: such a host's panel
// is stretched by the system with the host.)
TEST_F(Win32BackendTest, TheChildIsDpiAwareAndFollowsTheDpiWindowsTellsIt)
{
    using SetThreadContext = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
    using GetThreadContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
    using GetWindowContext = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
    using AwarenessOf = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    HMODULE user = GetModuleHandleW(L"user32.dll");
    auto threadContext = reinterpret_cast<GetThreadContext>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetThreadDpiAwarenessContext")));
    auto windowContext = reinterpret_cast<GetWindowContext>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetWindowDpiAwarenessContext")));
    auto awarenessOf = reinterpret_cast<AwarenessOf>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
    auto setThreadContext = reinterpret_cast<SetThreadContext>(
        reinterpret_cast<void*>(GetProcAddress(user, "SetThreadDpiAwarenessContext")));
    if (!setThreadContext || !threadContext || !windowContext || !awarenessOf)
        GTEST_SKIP() << "no DPI awareness functions here";

    // A host whose thread is not DPI aware, as many are.
    backend.close();
    const DPI_AWARENESS_CONTEXT before = setThreadContext(DPI_AWARENESS_CONTEXT_UNAWARE);
    ASSERT_EQ(DPI_AWARENESS_UNAWARE, awarenessOf(threadContext()));
    ASSERT_TRUE(backend.open(host, kWidth, kHeight));
    child = static_cast<HWND>(backend.nativeWindow());
    EXPECT_EQ(DPI_AWARENESS_PER_MONITOR_AWARE, awarenessOf(windowContext(child)));
    EXPECT_EQ(DPI_AWARENESS_UNAWARE, awarenessOf(threadContext())) << "the host's thread is left as it was";
    ASSERT_TRUE(backend.openPopup(CRect(0, 0, 40, 20)));
    EXPECT_EQ(DPI_AWARENESS_PER_MONITOR_AWARE, awarenessOf(windowContext(static_cast<HWND>(backend.popupWindow()))));
    EXPECT_EQ(DPI_AWARENESS_UNAWARE, awarenessOf(threadContext()));
    backend.closePopup();
    backend.pointer();
    EXPECT_EQ(DPI_AWARENESS_UNAWARE, awarenessOf(threadContext()));
    setThreadContext(before);

    const double atOpen = backend.windowScale();
    EXPECT_GT(atOpen, 0.0) << "the monitor's DPI is known from the start";
    struct Message {
        UINT message;
        unsigned dpi; // 0: the window's own, as Windows reports it
        double scale;
    };
    const Message messages[] = {
        {WM_DPICHANGED, 192, 2.0},
        {WM_DPICHANGED, 144, 1.5},
        {WM_DPICHANGED_AFTERPARENT, 0, atOpen},
        {WM_DPICHANGED, 120, 1.25},
    };
    for (const Message& m : messages) {
        RECT suggested{0, 0, kWidth, kHeight};
        SendMessageW(child, m.message, m.dpi ? MAKEWPARAM(m.dpi, m.dpi) : 0,
                     m.message == WM_DPICHANGED ? reinterpret_cast<LPARAM>(&suggested) : 0);
        EXPECT_DOUBLE_EQ(m.scale, backend.windowScale()) << std::hex << m.message << std::dec << " " << m.dpi;
        RECT client{};
        GetClientRect(child, &client);
        EXPECT_EQ(kWidth, client.right) << "the window keeps its size: the editor resizes it";
    }
    backend.close();
    EXPECT_EQ(0.0, backend.windowScale()) << "closed: no monitor";
    EXPECT_GT(backend.desktopScale(), 0.0) << "the system's DPI is known without a window";
}

} // namespace
} // namespace tyx::gui
