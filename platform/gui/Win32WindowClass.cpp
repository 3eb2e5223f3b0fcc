#include "Win32WindowClass.h"

#include <cstdint>
#include <cwchar>
#include <iterator>
#include <mutex>

namespace tyx::gui {
namespace {

// Nothing of Windows is asked at load time: the name is made
// and the class registered at the first window.
class Registration {
public:
    Registration() = default;
    // Fails only while a window of the class is left (a host unloading the
    // DLL with the editor open), which nothing here could mend.
    ~Registration()
    {
        std::lock_guard<std::mutex> hold(guard);
        if (registered) UnregisterClassW(className, Win32WindowClass::module());
        registered = false;
    }

    bool ensure(WNDPROC procedure)
    {
        std::lock_guard<std::mutex> hold(guard);
        if (registered) return true;
        makeName();
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = 0; // no CS_DBLCLKS: a double click comes as two plain presses
        wc.lpfnWndProc = procedure;
        wc.hInstance = Win32WindowClass::module();
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hbrBackground = nullptr; // every pixel is painted from the picture
        wc.lpszClassName = className;
        registered = RegisterClassExW(&wc) != 0;
        return registered;
    }
    bool isRegistered()
    {
        std::lock_guard<std::mutex> hold(guard);
        return registered;
    }
    const wchar_t* name()
    {
        std::lock_guard<std::mutex> hold(guard);
        makeName();
        return className;
    }

private:
    void makeName()
    {
        if (className[0]) return;
        std::swprintf(className, std::size(className), L"Tyx70Frame%016llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(Win32WindowClass::module())));
    }

    std::mutex guard;
    bool registered = false;
    wchar_t className[32] = {};
};

Registration registration;

} // namespace

bool Win32WindowClass::ensure(WNDPROC procedure) { return registration.ensure(procedure); }

const wchar_t* Win32WindowClass::name() { return registration.name(); }

HINSTANCE Win32WindowClass::module()
{
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&Win32WindowClass::module), &self);
    return self;
}

bool Win32WindowClass::isRegistered() { return registration.isRegistered(); }

} // namespace tyx::gui
