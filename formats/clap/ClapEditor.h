// The panel in a CLAP host's window: the shared embedded panel, opened in
// the window the host names in CLAP's words.
//
// Threads: the host's main thread only.
#pragma once

#include "ClapAbi.h"
#include "EmbeddedPanel.h"

namespace tyx::clap {

class ClapEditor : public EmbeddedPanel {
public:
    // The window system of this build: "x11" or "win32", embedded only.
    static const char* api();
    static bool supports(const char* api, bool floating);

    using EmbeddedPanel::EmbeddedPanel;
    // Opens the panel inside the host's window; false when it cannot.
    bool attach(const clap_window_t* window);
};

} // namespace tyx::clap
