// The window backend of Windows hosts: a plain child window (WS_CHILD, no
// border) of the HWND the host passes to effEditOpen, of the module's own
// window class (Win32WindowClass). No hook, no subclassing of the host's
// window.
//
// Scale: the child is per-monitor DPI aware where Windows allows it
// (Win32Dpi), so its pixels are the screen's; windowScale() is its
// monitor's DPI / 96, read at open and again when Windows tells it of
// another (WM_DPICHANGED, or WM_DPICHANGED_AFTERPARENT for a child whose
// parent moved to another monitor). The editor follows it at its idle.
// The live pointer and the pop-up's place are reckoned in the same
// awareness, so they agree with the window's pixels whatever the host's
// own is.
//
// Painting: present() copies the area into the window's DIB (Win32Picture)
// and has Windows paint that area at once (InvalidateRect + UpdateWindow);
// WM_PAINT draws only the update region from the DIB with
// SetDIBitsToDevice, so an uncovered window is repainted without asking
// the frame. No GDI object is created.
//
// Input: the window procedure queues what the frame asks for with
// nextEvent() (presses, wheel turns, keys), at the host's next idle. The
// blocking mouse loops read the live state (GetCursorPos + ScreenToClient,
// GetAsyncKeyState), and pause() dispatches this window's and its pop-up's
// messages while they run (they would otherwise not paint, and wine would
// not see the mouse move): the plug-in's only message loop, and only for
// its own windows.
//
// Keys: the window receives key messages only while it holds the keyboard
// focus (a text field being edited). A host may pass the same press on
// through effEditKeyDown as well, before or after dispatching it to us;
// acceptHostKey() and the window procedure recognise a press by its key
// and its message time (GetMessageTime is the time of the message the host
// is handling), so each press is handled once, whichever comes first.
//
// A host that destroys its window before effEditClose destroys ours with
// it: WM_NCDESTROY forgets the window, input ends (pause() answers false)
// and close() has nothing left to destroy.
#pragma once

#include "WindowBackend.h"
#include "Win32Picture.h"

#include <cstdint>
#include <deque>

namespace tyx::gui {

class Win32Backend : public WindowBackend {
public:
    Win32Backend() = default;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;
    ~Win32Backend() override;

    // Windows can always show a window; open() checks the parent.
    bool canOpen() override { return true; }
    // `parent` is the host's HWND; false for a null or invalid one.
    bool open(void* parent, int32_t width, int32_t height) override;
    void close() override;
    bool isOpen() const override { return child != nullptr; }
    void* nativeWindow() const override { return child; }

    void present(const RgbaSurface& surface, const CRect& area) override;
    bool nextEvent(WindowEvent& event) override;
    PointerState pointer() override;
    bool pause(uint32_t milliseconds) override;

    bool openPopup(const CRect& area) override;
    void presentPopup(const RgbaSurface& surface) override;
    void closePopup() override;

    void setKeyboardFocus(bool focus) override;
    bool acceptHostKey(const CKeyCode& key, bool down) override;

    // The system's DPI / 96 as the host's thread sees it (0 where unknown).
    double desktopScale() override;
    // The DPI of the parent's monitor / 96 (96 for a parent that is not DPI
    // aware: Windows keeps our child like it); 0 where unknown.
    double childScale(void* parent) override;
    // The open window's monitor DPI / 96; 0 while closed or where unknown.
    double windowScale() const override;

    // For tests and diagnostics.
    void* popupWindow() const { return popup; }
    const Win32Picture& picture() const { return shown; }
    size_t pendingEvents() const { return events.size(); }

    // A message of one of our windows; the class's window procedure calls it.
    intptr_t handle(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

private:
    // A key press as both sources can name it: the virtual key (VST
    // numbering) or the lower-case character, and its message time.
    struct KeyPress {
        int32_t id = 0;
        bool down = false;
        uint32_t time = 0;
        bool valid = false;
        bool operator==(const KeyPress&) const = default;
    };

    bool fail(const char* why);
    void queue(const WindowEvent& event);
    void queueMouse(WindowEvent::Type type, intptr_t lParam, int32_t buttons);
    void windowKey(uint32_t vk, intptr_t lParam, bool down);
    void windowCharacter(uint32_t unit);
    void forgetWindow(void* window);
    void pump(void* window);

    void* child = nullptr; // HWND
    void* popup = nullptr; // HWND
    void* parentWindow = nullptr;
    void* focusBefore = nullptr; // whose keyboard focus we took
    bool hasFocus = false;
    bool inputEnded = false; // our window was destroyed by someone else
    Win32Picture shown;
    Win32Picture popupShown;
    std::deque<WindowEvent> events;
    PointerState lastPointer;
    KeyPress hostKey;           // the last press the host passed on
    KeyPress windowPress;       // the last press that came as a message
    bool skipCharacter = false; // the coming WM_CHAR belongs to a press the host had
    uint16_t highSurrogate = 0;
    unsigned dpi = 0; // of the child's monitor, 0 unknown
};

} // namespace tyx::gui
