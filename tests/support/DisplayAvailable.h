// Whether an X display can be reached at all (a real-window suite skips
// without one). Include after gtest: Xlib's None clashes with gtest's.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tyx::test {

inline bool displayAvailable()
{
    // Held for the whole run: a server started without -noreset (as
    // xvfb-run does) resets when its last client leaves and refuses
    // connections meanwhile, which every reopening test would hit.
    // Each test runs in a process of its own under ctest, so the server
    // may just be resetting after the previous one: try for a second.
    static Display* keeper = [] {
        const char* name = std::getenv("DISPLAY");
        for (int attempt = 0; name && *name && attempt < 40; ++attempt) {
            if (Display* opened = XOpenDisplay(nullptr)) return opened;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return static_cast<Display*>(nullptr);
    }();
    return keeper != nullptr;
}

} // namespace tyx::test
