/*
 * Opens the shared embedded panel inside the window a CLAP host hands over, once that window's
 * system proves to be the one this build speaks.
 */
#include "ClapEditor.h"

#include <cstdint>
#include <cstring>

namespace tyx::clap {

const char* ClapEditor::api()
{
#if defined(_WIN32)
    return CLAP_WINDOW_API_WIN32;
#else
    return CLAP_WINDOW_API_X11;
#endif
}

bool ClapEditor::supports(const char* which, bool floating) { return which && !floating && !std::strcmp(which, api()); }

bool ClapEditor::attach(const clap_window_t* window)
{
    if (!window || !supports(window->api, false)) return false;
#if defined(_WIN32)
    return EmbeddedPanel::attach(window->win32);
#else
    // X11 names a window by number, so the number itself travels as the pointer.
    return EmbeddedPanel::attach(reinterpret_cast<void*>(static_cast<uintptr_t>(window->x11)));
#endif
}

} // namespace tyx::clap
