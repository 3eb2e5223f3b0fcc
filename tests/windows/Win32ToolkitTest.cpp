// The toolkit's text field and option menu on the Win32 backend, driven by
// real input (SendInput) through the real message path: a click at the next
// idle, keyboard focus and typed keys for the text field; the menu's pop-up
// window, its blocking loop pumping messages while a second thread moves
// and clicks the mouse on an entry.
#include "AEffGUIEditor.h"
#include "COptionMenu.h"
#include "CFrame.h"
#include "CTextEdit.h"
#include "RecordingListener.h"
#include "TestEditor.h"
#include "Win32TestInput.h"
#include "Win32Api.h"
#include "Win32Backend.h"
#include "Win32WindowClass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tyx::gui {
namespace {

using test::key;
using test::mouse;
using test::send;

constexpr int kHostX = 60, kHostY = 80;

// The editor owns its frame, as the plug-in's editor does: the mouse loops'
// idle work asks the editor whether its window is still there.
class FrameOwningEditor : public test::TestEditor {
public:
    using TestEditor::TestEditor;
    void dropFrame()
    {
        if (frame) frame->forget();
        frame = nullptr;
    }
};

class ToolkitOnWin32Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = test::makeHostWindow(L"Tyx70ToolkitTestHost", L"toolkit test host", kHostX, kHostY, 300, 101);
        ASSERT_NE(host, nullptr);
        SetFocus(host);
        editor.setWindowBackend(std::make_unique<Win32Backend>());
        frame = editor.makeFrame(CRect(0, 0, 300, 101), host);
        ASSERT_TRUE(frame->isWindowOpen());
        child = static_cast<HWND>(frame->getSystemWindow());
    }
    void TearDown() override
    {
        editor.dropFrame();
        frame = nullptr;
        if (host) DestroyWindow(host);
    }
    void clickAt(int x, int y)
    {
        POINT at{x, y};
        ClientToScreen(child, &at);
        SetCursorPos(at.x, at.y);
        send({mouse(MOUSEEVENTF_LEFTDOWN), mouse(MOUSEEVENTF_LEFTUP)});
    }
    // The host's loop: messages, and the frame's idle every 10 ms, until
    // `done` (bounded).
    template <typename Done> bool runUntil(Done done)
    {
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > 5000) return false;
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            frame->idle();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return true;
    }

    HWND host = nullptr;
    HWND child = nullptr;
    FrameOwningEditor editor{nullptr};
    CFrame* frame = nullptr;
    test::RecordingListener listener;
};

TEST_F(ToolkitOnWin32Test, TheTextFieldTakesTheKeyboardAndTypedKeys)
{
    auto* edit = new CTextEdit(CRect(20, 20, 130, 30), &listener, 33, "Init");
    frame->addView(edit);
    clickAt(30, 25);
    ASSERT_TRUE(runUntil([&] { return edit->isEditing(); }));
    EXPECT_EQ(GetFocus(), child);
    send({key(VK_BACK, false), key(VK_BACK, true), key(VK_BACK, false), key(VK_BACK, true), key('O', false),
          key('O', true), key(VK_SHIFT, false), key('K', false), key('K', true), key(VK_SHIFT, true),
          key(VK_RETURN, false), key(VK_RETURN, true)});
    ASSERT_TRUE(runUntil([&] { return !listener.notifications.empty(); }));
    EXPECT_STREQ(edit->getText(), "InoK");
    EXPECT_FALSE(edit->isEditing());
    EXPECT_EQ(GetFocus(), host) << "the keyboard goes back to the host";
    EXPECT_EQ(listener.notifications.size(), 1u);
}

// The pop-up of the editor's program list: a top-level window of ours.
HWND findPopup(DWORD thread)
{
    struct Search {
        HWND found = nullptr;
    } search;
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM data) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (IsWindowVisible(window) && std::wcscmp(name, Win32WindowClass::name()) == 0) {
                reinterpret_cast<Search*>(data)->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(ToolkitOnWin32Test, TheMenuPopsUpAndAClickOnAnEntryChoosesIt)
{
    auto* menu = new COptionMenu(CRect(239, 88, 250, 98), &listener, 45, nullptr, nullptr, kNoDrawStyle | kCheckStyle);
    for (int i = 0; i < 17; ++i)
        menu->addEntry(("Program " + std::to_string(i)).c_str());
    menu->setNbItemsPerColumn(17);
    menu->setCurrent(5);
    frame->addView(menu);
    constexpr int kEntry = 11;

    // While the menu's loop holds this thread, another one plays the user.
    const DWORD uiThread = GetCurrentThreadId();
    std::atomic<bool> clicked{false};
    RECT shown{};
    std::thread user([&] {
        HWND popup = nullptr;
        for (int i = 0; i < 500 && !popup; ++i, Sleep(10))
            popup = findPopup(uiThread);
        if (!popup) return;
        GetWindowRect(popup, &shown);
        SetCursorPos(shown.left + 20, shown.top + 1 + kEntry * COptionMenu::kItemHeight + COptionMenu::kItemHeight / 2);
        Sleep(50);
        send({mouse(MOUSEEVENTF_LEFTDOWN)});
        Sleep(50);
        send({mouse(MOUSEEVENTF_LEFTUP)});
        clicked = true;
    });
    clickAt(244, 92);
    const bool chosen = runUntil([&] { return !listener.notifications.empty() || clicked; }) &&
                        runUntil([&] { return !listener.notifications.empty(); });
    user.join();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(menu->getCurrent(), kEntry);
    POINT below{239, 98};
    ClientToScreen(child, &below);
    EXPECT_EQ(shown.left, below.x) << "the pop-up opened below the control";
    EXPECT_EQ(shown.top, below.y);
    EXPECT_EQ(findPopup(uiThread), nullptr) << "and closed again";
}

} // namespace
} // namespace tyx::gui
