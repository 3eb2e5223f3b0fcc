// --edit: the plug-in's editor in a top-level window of the tool's own,
// embedded exactly as a Linux host does it: the tool makes the parent
// window, asks the rectangle (effEditGetRect), hands the window's X11 id to
// effEditOpen, calls effEditIdle about every 20 ms on this thread, and
// effEditClose when the user closes the window. The tool's connection is
// its own; the plug-in opens another. On Windows (Win32EditorWindow.cpp) the
// same with a top-level window whose HWND goes to effEditOpen.
#pragma once

#include "Effect.h"

#include <string>

class EditorWindow {
public:
    // Whether this build can show a window at all (Xlib was found).
    static bool available();

    // Runs until the window is closed; false with a message if it could not
    // be shown. title names the window.
    static bool run(const Effect& effect, const std::string& title, std::string& error);
};
