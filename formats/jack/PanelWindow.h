// The program's own top-level X11 window, titled "Tyx70", with the whole
// panel (EmbeddedPanel) inside it. Closing it from the window manager
// (WM_DELETE_WINDOW) is reported, not acted on: the program decides.
//
// Threads: the program's main thread only.
#pragma once

#include "EmbeddedPanel.h"

#include <memory>
#include <string>

struct _XDisplay;

namespace tyx::jack {

class PanelWindow {
public:
    PanelWindow(PluginHost& notes, EditorLink& link);
    ~PanelWindow();
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;

    // Opens the window on $DISPLAY and the panel in it; false and `error`
    // when it cannot.
    bool open(const std::string& title, std::string& error);
    // The connections to watch for readability (-1: none).
    int windowFd() const;
    int panelFd() const { return panel->eventFd(); }
    // The window's own events; true once the user asked to close it.
    bool closeRequested();
    // The panel's events and redraw.
    void idle() { panel->idle(); }
    // The panel asked for another size.
    void resize(int width, int height);
    unsigned long windowId() const { return window; }

private:
    void fixSize(int width, int height);

    std::unique_ptr<EmbeddedPanel> panel; // closed before its parent window goes
    _XDisplay* display = nullptr;
    unsigned long window = 0;
    unsigned long deleteAtom = 0;
    bool closing = false;
};

} // namespace tyx::jack
