// The window class (a Unicode one, so that typed text arrives as UTF-16)
// of the editor's windows (the child window and the
// option menu's pop-up): registered once per loaded module, at the first
// window, under a name that holds the module's base address
// ("Tyx70Frame" and 16 hex digits), so that two copies of the plug-in
// loaded from different folders never share or unregister each other's
// class; unregistered when the module unloads (a static object's
// destructor, which the DLL's runtime runs at DLL_PROCESS_DETACH).
#pragma once

#include "Win32Api.h"

namespace tyx::gui {

class Win32WindowClass {
public:
    // The class, registered now if it is not yet; false if Windows refuses.
    static bool ensure(WNDPROC procedure);
    static const wchar_t* name();
    // The module that holds this code (the DLL, or the program it is linked into).
    static HINSTANCE module();
    static bool isRegistered();
};

} // namespace tyx::gui
