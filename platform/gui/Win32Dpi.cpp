/*
 * Asks Windows for resolutions and switches the calling thread's DPI awareness, through functions
 * looked up once by name and kept. An Awareness object restores the old context when it ends, so
 * it must end on the thread that made it, and nested ones in reverse order.
 */
#include "Win32Dpi.h"

#include <cstdint>

namespace tyx::gui {
namespace {

using SetContext = void*(WINAPI*)(void*);
using WindowDpi = UINT(WINAPI*)(HWND);
using SystemDpi = UINT(WINAPI*)();

// The awareness contexts by their documented values.
void* const kPerMonitorAwareV2 = reinterpret_cast<void*>(static_cast<intptr_t>(-4));
void* const kPerMonitorAware = reinterpret_cast<void*>(static_cast<intptr_t>(-3));

template <typename Function> Function user32(const char* name)
{
    HMODULE user = GetModuleHandleW(L"user32.dll");
    return user ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user, name))) : nullptr;
}

} // namespace

Win32Dpi::Awareness::Awareness()
{
    static const auto set = user32<SetContext>("SetThreadDpiAwarenessContext");
    if (!set) return;
    // Null means that the context was refused and the thread left unchanged; if both are refused,
    // the destructor has nothing to restore.
    before = set(kPerMonitorAwareV2);
    if (!before) before = set(kPerMonitorAware); // Windows 10 before 1703
}

Win32Dpi::Awareness::~Awareness()
{
    static const auto set = user32<SetContext>("SetThreadDpiAwarenessContext");
    if (set && before) set(before);
}

unsigned Win32Dpi::windowDpi(HWND window)
{
    static const auto get = user32<WindowDpi>("GetDpiForWindow");
    return get && window ? get(window) : 0;
}

unsigned Win32Dpi::systemDpi()
{
    static const auto get = user32<SystemDpi>("GetDpiForSystem");
    if (get) return get();
    // Without GetDpiForSystem the screen's device context gives the answer.
    HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<unsigned>(dpi) : 0;
}

} // namespace tyx::gui
