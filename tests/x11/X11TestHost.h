// What the real-window tests share: a host-like parent window on a test
// connection of its own, xdotool, screenshots, the process's socket count,
// and the event names taken before Xlib's macros (None, Expose, ...) exist.
#pragma once

#include "WindowBackend.h"

#include <gtest/gtest.h> // before Xlib.h, whose None would clash with gtest's

namespace tyx::test {
using EventType = tyx::gui::WindowEvent::Type;
inline constexpr EventType kMouseDownEvent = EventType::MouseDown;
inline constexpr EventType kMouseUpEvent = EventType::MouseUp;
inline constexpr EventType kMouseMoveEvent = EventType::MouseMove;
inline constexpr EventType kWheelEvent = EventType::Wheel;
inline constexpr EventType kKeyDownEvent = EventType::KeyDown;
inline constexpr EventType kKeyUpEvent = EventType::KeyUp;
inline constexpr EventType kExposeEvent = EventType::Expose;
} // namespace tyx::test

#include "DisplayAvailable.h"
#include "ProcessResources.h"
#include "ShellCommands.h"
#include "X11Backend.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tyx::test {

// The errors that reached the test's own error handler, by connection.
struct SeenError {
    Display* display;
    int code;
};
std::vector<SeenError>& seenErrors();
int recordError(Display* display, XErrorEvent* error);

using Rgb = std::array<int, 3>;

// A top-level window standing in for a host's plug-in window, on a
// connection of its own, mapped and grey.
class TestDisplay {
public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 300;
    TestDisplay();
    ~TestDisplay();
    Display* display = nullptr;
    Window parent = 0;
    void* parentHandle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(parent)); }

    // The children of `window` (XQueryTree).
    std::vector<Window> children(Window window) const;
    // The pixel at (x, y) of what `window` shows on screen.
    Rgb pixelOf(Window window, int x, int y) const;
    // Root coordinates of `window`'s (x, y).
    std::array<int, 2> onRoot(Window window, int x, int y) const;
    // Whether `window` exists (asked under the test's error handler).
    bool exists(Window window) const;
};

// Takes the backend's events for up to `milliseconds` until `enough` says so.
std::vector<tyx::gui::WindowEvent> collect(tyx::gui::X11Backend& backend,
                                           const std::function<bool(const std::vector<tyx::gui::WindowEvent>&)>& enough,
                                           int milliseconds = 2000);
// Only the events of one type.
std::vector<tyx::gui::WindowEvent> only(const std::vector<tyx::gui::WindowEvent>& events, EventType type);

// A fixture with the parent window, skipping the suite without a display.
class X11Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string childId() const { return hex(backend.window()); }
    // A move of the real pointer into our child window, and a wait for the server.
    void moveInto(int x, int y);

    std::unique_ptr<TestDisplay> host;
    tyx::gui::X11Backend backend;
    XErrorHandler handlerBefore = nullptr;
};

} // namespace tyx::test
