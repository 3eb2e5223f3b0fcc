// --edit on Windows: a top-level window of the tool's own whose client
// area has the editor's size, its HWND handed to effEditOpen, effEditIdle
// about every 20 ms from the message loop on this thread, effEditClose
// when the user closes the window (before the window goes).
#include "EditorWindow.h"
#include "HostCallback.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <string>

namespace {

constexpr DWORD kIdleIntervalMs = 20;
constexpr wchar_t kClassName[] = L"Tyx70RenderEditorHost";
// No sizing border or maximise box, so the user cannot drag the window away from the editor's
// size. The same style must go to AdjustWindowRectEx and CreateWindowExW, or the client area comes
// out wrong.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// Lives on the stack of run(), which lends its address to the window through GWLP_USERDATA; the
// slot is cleared before run() destroys the window itself.
struct HostState {
    const Effect* effect = nullptr;
    bool editorOpen = false;
    bool closed = false;
};

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until run() stores the pointer, so messages sent during CreateWindowExW get default
    // handling.
    auto* state = reinterpret_cast<HostState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_CLOSE && state) {
        // The editor goes first, while its parent still exists.
        if (state->editorOpen) state->effect->dispatch(effEditClose);
        // Keeps run() from sending a second effEditClose after its loop.
        state->editorOpen = false;
        state->closed = true;
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::wstring wide(const std::string& text)
{
    // A length of -1 makes the count include the terminator: "abc" gives 4, and the final resize
    // leaves 3. A failed conversion gives 0, hence one placeholder character and an empty result.
    const int count = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(count > 0 ? static_cast<size_t>(count) : 1u, L'\0');
    if (count > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), count);
    out.resize(out.size() - 1);
    return out;
}

// The host window's class, registered for the run.
class HostClass {
public:
    HostClass()
    {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = hostProcedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = kClassName;
        registered = RegisterClassExW(&wc) != 0;
    }
    ~HostClass()
    {
        if (registered) UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
    }
    bool registered = false;
};

} // namespace

bool EditorWindow::available() { return true; }

bool EditorWindow::run(const Effect& effect, const std::string& title, std::string& error)
{
    int width = 0, height = 0;
    if (!effect.windowEditorSize(width, height, error)) return false;
    // Declared before the window is created, so its destructor runs on every later return, once
    // the window is gone; Windows refuses to unregister a class that still has windows.
    HostClass hostClass;
    if (!hostClass.registered) {
        error = "cannot register the window class of the editor window";
        return false;
    }
    // Grows the client rectangle by caption and borders; left and top turn negative, so the outer
    // size is taken from differences.
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, kStyle, FALSE, 0);
    HostState state;
    state.effect = &effect;
    HWND window = CreateWindowExW(0, kClassName, wide(title).c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) {
        error = "cannot create the editor window";
        return false;
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    if (effect.dispatch(effEditOpen, 0, 0, window) == 0) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
        error = "the plug-in could not open its editor";
        return false;
    }
    state.editorOpen = true;
    // Due at once, so the first idle call does not wait an interval.
    DWORD nextIdle = GetTickCount();
    while (!state.closed) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Only ends the loop; the editor is still open and gets closed below.
            if (message.message == WM_QUIT) state.closed = true;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (state.closed) break;
        const DWORD now = GetTickCount();
        // The signed difference survives the wrap of the tick counter: now = 5 and nextIdle =
        // 0xFFFFFFFB give 10, which is due.
        if (static_cast<int32_t>(now - nextIdle) >= 0) {
            effect.dispatch(effEditIdle);
            nextIdle = now + kIdleIntervalMs;
        }
        if (HostCallback::takeSizeRequest(width, height)) { // the panel chose another scale
            RECT resized{0, 0, width, height};
            AdjustWindowRectEx(&resized, kStyle, FALSE, 0);
            SetWindowPos(window, nullptr, 0, 0, resized.right - resized.left, resized.bottom - resized.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // Sleeps until the next idle call or an earlier message. With 12 ms left it waits at most
        // 12; an overdue, negative value becomes 0.
        const int32_t wait = static_cast<int32_t>(nextIdle - GetTickCount());
        MsgWaitForMultipleObjects(0, nullptr, FALSE, wait > 0 ? static_cast<DWORD>(wait) : 0, QS_ALLINPUT);
    }
    if (state.editorOpen) effect.dispatch(effEditClose);
    // Already destroyed if the user closed it, still there after WM_QUIT.
    if (IsWindow(window)) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    return true;
}
