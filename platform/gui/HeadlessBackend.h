// A window backend without a window, for tests and screenshots.
//
// Input is scripted. Queued events (queueEvent, or the click/wheel/key
// helpers) are handed out by nextEvent; handing out a mouse event also makes
// its position and buttons the current pointer state. The pointer script is
// a list of states: each pause() (one round of a blocking mouse loop) moves
// to the next one, so a drag can be driven step by step. Once the script is
// used up, every button and modifier reads as released at the last position
// and pause() answers false, so no loop can wait forever. A loop that reads
// the position before its pause and the buttons after it sees the buttons
// of step k + 1 together with the position of step k.
//
// Time is a settable clock that only moves when told or when pause() is
// asked to sleep; install it as the Ticks service (ScopedPlatform) so that
// getTicks follows it.
//
// Whatever is presented lands in a surface of the window's size, which can
// be read back or saved as PNG; blits are counted.
#pragma once

#include "Platform.h"
#include "WindowBackend.h"

#include <deque>
#include <vector>

namespace tyx::gui {

class HeadlessClock : public tyx::os::Ticks {
public:
    uint32_t now = 0;
    void advance(uint32_t ms) { now += ms; } // wraps like a real counter
    uint32_t milliseconds() override { return now; }
};

class HeadlessBackend : public WindowBackend {
public:
    bool canOpen() override { return true; }
    bool open(void* parent, int32_t width, int32_t height) override;
    bool resize(int32_t width, int32_t height) override;
    void close() override;
    bool isOpen() const override { return opened; }
    void* nativeWindow() const override;

    void present(const RgbaSurface& surface, const CRect& area) override;
    // One blit of all the areas.
    void presentAreas(const RgbaSurface& surface, const DirtyRectangles& areas) override;
    bool nextEvent(WindowEvent& event) override;
    PointerState pointer() override { return current; }
    bool pause(uint32_t milliseconds) override;

    bool openPopup(const CRect& area) override;
    void presentPopup(const RgbaSurface& surface) override;
    void closePopup() override;

    void setKeyboardFocus(bool focus) override { keyboardFocus = focus; }

    // Scripting.
    void setPointer(const PointerState& state) { current = state; }
    void setPointer(int32_t h, int32_t v, int32_t buttons) { current = {CPoint(h, v), buttons}; }
    // The states that the following pauses move through, appended to what is left.
    void script(const std::vector<PointerState>& states);
    size_t scriptLeft() const { return steps.size(); }
    void queueEvent(const WindowEvent& event) { events.push_back(event); }
    void queueMouseDown(int32_t h, int32_t v, int32_t buttons);
    void queueWheel(int32_t h, int32_t v, float distance);
    void queueKey(int32_t character, uint8_t virt = kVKeyNone, uint8_t modifier = 0);

    HeadlessClock clock;

    // What the test can look at.
    const RgbaSurface& screen() const { return shown; }
    bool saveScreen(const char* path) const { return shown.savePng(path); }
    int32_t blitCount() const { return blits; }
    // The rectangles of the last blit, and the smallest one holding them.
    const DirtyRectangles& lastBlitAreas() const { return lastAreas; }
    CRect lastBlitArea() const { return lastAreas.bounds(); }
    int32_t pauseCount() const { return pauses; }
    void* parentWindow() const { return parent; }
    // How many times a window was opened (a resize is no open).
    int32_t openCount() const { return opens; }
    bool popupOpen() const { return popupShown; }
    CRect popupArea() const { return popup; }
    const RgbaSurface& popupScreen() const { return popupPicture; }
    int32_t popupOpenCount() const { return popupOpens; }
    bool hasKeyboardFocus() const { return keyboardFocus; }

private:
    void copy(const RgbaSurface& surface, const CRect& area);

    bool opened = false;
    int32_t opens = 0;
    void* parent = nullptr;
    RgbaSurface shown;
    int32_t blits = 0;
    DirtyRectangles lastAreas;
    int32_t pauses = 0;
    PointerState current;
    std::deque<PointerState> steps;
    std::deque<WindowEvent> events;
    bool popupShown = false;
    CRect popup;
    RgbaSurface popupPicture;
    int32_t popupOpens = 0;
    bool keyboardFocus = false;
};

} // namespace tyx::gui
