// What the Win32 window tests share: a host-like top-level window to embed
// into, and input through SendInput, which wine turns into the same
// messages and key state as real devices.
#pragma once

#include "Win32Api.h"

#include <vector>

namespace tyx::test {

inline LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// A visible borderless window of the class `className` (registered here) at
// (x, y), brought to the foreground; nullptr if it could not be made.
inline HWND makeHostWindow(const wchar_t* className, const wchar_t* title, int x, int y, int width, int height)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = hostProcedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
    HWND host = CreateWindowExW(0, className, title, WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                                wc.hInstance, nullptr);
    if (host) SetForegroundWindow(host);
    return host;
}

inline void send(std::vector<INPUT> inputs)
{
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

inline INPUT mouse(DWORD flags, DWORD data = 0)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    return input;
}

inline INPUT key(WORD vk, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

} // namespace tyx::test
