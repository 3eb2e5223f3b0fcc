/*
 * Puts a child window, and at times a pop-up, into a host's window and serves both from one window
 * procedure, which finds its backend through the window's user data. Messages reach handle(),
 * which paints at once from the stored pictures but only queues the child's mouse and key input
 * for nextEvent(). pause() dispatches messages itself, so handle() can run in the middle of a
 * caller's loop and a window may be gone afterwards. However a window ends, its user data is
 * cleared and its pointer set to null, and a null `child` is what the other methods take for
 * closed.
 */
#include "Win32Backend.h"

#include "CButtonState.h"
#include "Win32Api.h"
#include "Win32Dpi.h"
#include "Win32KeyMap.h"
#include "Win32WindowClass.h"

#include <cstdio>
#include <cwctype>

namespace tyx::gui {
namespace {

constexpr size_t kMaxQueuedEvents = 256; // beyond this the oldest go: the frame takes them at every idle
// Counted per window, so one pause() dispatches at most 2 x 64 messages and a steady stream of
// them cannot keep a mouse loop from its next look at the pointer.
constexpr int kMaxMessagesPerPause = 64;

HWND hwnd(void* window) { return static_cast<HWND>(window); }

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Null before WM_NCCREATE (WM_GETMINMAXINFO can come earlier) and again once the backend has
    // let go of the window: such messages get the default treatment and never reach a backend that
    // may be gone.
    auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!backend) return DefWindowProcW(window, message, wParam, lParam);
    return backend->handle(window, message, wParam, lParam);
}

// The VST keys that the window reports as virtual keys (Win32KeyMap); the
// host names every other key by its character (Space, the number pad's
// digits), as the window's WM_CHAR does.
bool windowNamesByVirtualKey(uint8_t virt)
{
    switch (virt) {
    case kVKeyBack:
    case kVKeyTab:
    case kVKeyReturn:
    case kVKeyEscape:
    case kVKeyEnd:
    case kVKeyHome:
    case kVKeyLeft:
    case kVKeyUp:
    case kVKeyRight:
    case kVKeyDown:
    case kVKeyEnter:
    case kVKeyDelete: return true;
    default: return false;
    }
}

// The halves are signed. A position 5 pixels left of the window arrives as 0xFFFB, which must
// become -5 and not 65531.
CPoint pointOf(LPARAM lParam)
{
    return CPoint(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
}

} // namespace

Win32Backend::~Win32Backend() { close(); }

// Undoes what open() had set up so far, such as the picture prepared before a refused
// CreateWindowExW, and answers false so that open() can return the call itself.
bool Win32Backend::fail(const char* why)
{
    std::fprintf(stderr, "Tyx70: cannot open the editor window: %s\n", why);
    close();
    return false;
}

bool Win32Backend::open(void* parent, int32_t width, int32_t height)
{
    close();
    if (!parent) return fail("the host gave no parent window");
    if (!IsWindow(hwnd(parent))) return fail("the parent window handle is not a window");
    if (width <= 0 || height <= 0) return fail("the window has no size");
    if (!Win32WindowClass::ensure(windowProcedure)) return fail("the window class could not be registered");
    parentWindow = parent;
    inputEnded = false;
    // Sized before the window exists, since a visible window may be asked to paint as soon as it
    // is made. Until the first present() it paints black.
    shown.prepare(width, height);
    // Clipped to its siblings and clipping its own children: it paints every
    // pixel itself and never draws over a host's other child windows.
    const Win32Dpi::Awareness aware;
    // `this` travels as the creation parameter and comes out in WM_NCCREATE, so handle() already
    // runs inside this call, while `child` is still null.
    child = CreateWindowExW(0, Win32WindowClass::name(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                            0, 0, width, height, hwnd(parent), nullptr, Win32WindowClass::module(), this);
    if (!child) return fail("Windows refused the child window");
    dpi = Win32Dpi::windowDpi(hwnd(child));
    return true;
}

void Win32Backend::close()
{
    // The pop-up is owned by the host's top-level window, not by the child, so destroying the
    // child alone would leave it on the screen.
    closePopup();
    // Must come while `child` and `parentWindow` are still set: without a child setKeyboardFocus()
    // returns at once and the focus would not go back.
    if (hasFocus) setKeyboardFocus(false);
    if (child) {
        HWND window = hwnd(child);
        // Messages still queued for it go to DefWindowProc from now on.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        child = nullptr;
        // With the user data cleared, the WM_NCDESTROY sent from here does not reach
        // forgetWindow(), which is for windows that someone else destroys.
        DestroyWindow(window);
    }
    shown.reset();
    events.clear();
    parentWindow = nullptr;
    focusBefore = nullptr;
    hasFocus = false;
    inputEnded = false;
    lastPointer = {};
    hostKey = windowPress = KeyPress{};
    skipCharacter = false;
    highSurrogate = 0;
    dpi = 0;
}

void Win32Backend::forgetWindow(void* window)
{
    SetWindowLongPtrW(hwnd(window), GWLP_USERDATA, 0);
    if (window == popup) {
        popup = nullptr;
        popupShown.reset();
        return;
    }
    // Queued events and the picture stay until close(), so nextEvent() can still hand out what
    // came before the window went.
    if (window == child) {
        child = nullptr;
        inputEnded = true;
        hasFocus = false;
        if (popup) closePopup();
    }
}

void Win32Backend::present(const RgbaSurface& surface, const CRect& area)
{
    if (!child) return;
    // Converted first, because UpdateWindow below has WM_PAINT handled before it returns, and that
    // paints from `shown`.
    shown.convert(surface, area);
    const RECT rect{area.left, area.top, area.right, area.bottom};
    InvalidateRect(hwnd(child), &rect, FALSE);
    UpdateWindow(hwnd(child)); // WM_PAINT now, for the invalid region only
}

// Move to x = 5, move to 9, press, move to 12 leaves three events: 9, press, 12. Only neighbouring
// moves merge, so the order of moves and presses is kept.
void Win32Backend::queue(const WindowEvent& event)
{
    using Type = WindowEvent::Type;
    // Only the latest position of a run of moves matters.
    if (event.type == Type::MouseMove && !events.empty() && events.back().type == Type::MouseMove) {
        events.back() = event;
        return;
    }
    if (events.size() >= kMaxQueuedEvents) events.pop_front();
    events.push_back(event);
}

void Win32Backend::queueMouse(WindowEvent::Type type, intptr_t lParam, int32_t buttons)
{
    WindowEvent event;
    event.type = type;
    event.where = pointOf(lParam);
    event.buttons = buttons;
    queue(event);
}

bool Win32Backend::nextEvent(WindowEvent& event)
{
    if (events.empty()) {
        // Written on this path too, so a caller that reuses its variable does not see the last
        // event again.
        event = WindowEvent{};
        return false;
    }
    event = events.front();
    events.pop_front();
    return true;
}

PointerState Win32Backend::pointer()
{
    // Once input has ended every button reads as released, so that a mouse
    // loop waiting for the release ends too.
    if (!child) return {lastPointer.where, 0};
    const Win32Dpi::Awareness aware;
    POINT where{};
    // If either call fails, the last known position stands and a drag stays where it is.
    if (GetCursorPos(&where) && ScreenToClient(hwnd(child), &where)) lastPointer.where = CPoint(where.x, where.y);
    lastPointer.buttons = Win32KeyMap::liveButtons();
    return lastPointer;
}

void Win32Backend::pump(void* window)
{
    MSG message;
    // The test of `window` matters: with a null handle PeekMessageW would take the messages of
    // every window of the thread, the host's included. A handle destroyed by a dispatched message
    // yields no more messages, which ends the loop.
    for (int i = 0; i < kMaxMessagesPerPause && window && PeekMessageW(&message, hwnd(window), 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool Win32Backend::pause(uint32_t milliseconds)
{
    if (!child) return false;
    pump(child);
    pump(popup);
    // `child` is read again because the pumps may have dispatched its destruction; then there is
    // no wait and the answer is false.
    if (child && milliseconds > 0) Sleep(milliseconds);
    return child != nullptr;
}

bool Win32Backend::openPopup(const CRect& area)
{
    if (!child || area.isEmpty()) return false;
    const Win32Dpi::Awareness aware; // the pop-up's pixels and place are the child's
    // Only the corner is converted; the size is used as it is. With the child at (300, 200) on the
    // screen, an area starting at (10, 40) opens at (310, 240).
    POINT corner{area.left, area.top};
    ClientToScreen(hwnd(child), &corner);
    if (!popup) {
        // Owned by the host's top-level window, so that it stays above it;
        // never activated, so the host keeps the keyboard.
        HWND owner = GetAncestor(hwnd(child), GA_ROOT);
        popup = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, Win32WindowClass::name(), L"",
                                WS_POPUP, corner.x, corner.y, area.width(), area.height(), owner, nullptr,
                                Win32WindowClass::module(), this);
        if (!popup) return false;
    }
    popupShown.prepare(area.width(), area.height());
    // Serves a new pop-up and an open one alike: the first was made hidden and appears only now
    // that its picture has its size, the second is moved and resized.
    SetWindowPos(hwnd(popup), HWND_TOPMOST, corner.x, corner.y, area.width(), area.height(),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return true;
}

void Win32Backend::presentPopup(const RgbaSurface& surface)
{
    if (!popup) return;
    // Coordinates here start at the pop-up's own corner, not at the area given to openPopup().
    popupShown.convert(surface, CRect(0, 0, popupShown.width(), popupShown.height()));
    InvalidateRect(hwnd(popup), nullptr, FALSE);
    UpdateWindow(hwnd(popup));
}

void Win32Backend::closePopup()
{
    if (!popup) return;
    HWND window = hwnd(popup);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    popup = nullptr;
    popupShown.reset();
    DestroyWindow(window);
}

double Win32Backend::desktopScale() { return Win32Dpi::factor(Win32Dpi::systemDpi()); }

double Win32Backend::childScale(void* parent)
{
    return parent && IsWindow(hwnd(parent)) ? Win32Dpi::factor(Win32Dpi::windowDpi(hwnd(parent))) : 0.0;
}

double Win32Backend::windowScale() const { return child ? Win32Dpi::factor(dpi) : 0.0; }

void Win32Backend::setKeyboardFocus(bool focus)
{
    // Taking the focus twice would record our own child as `focusBefore`, and giving it back would
    // then return it to ourselves.
    if (!child || focus == hasFocus) return;
    if (focus) {
        focusBefore = SetFocus(hwnd(child));
    } else if (GetFocus() == hwnd(child)) {
        // Back to whoever had it, if it is still there; else to the host's window.
        HWND before = hwnd(focusBefore);
        SetFocus(before && IsWindow(before) ? before : hwnd(parentWindow));
    }
    // Losing the focus in SetFocus has already cleared the flag through WM_KILLFOCUS; this line
    // also covers the case where someone else held the focus and nothing was moved.
    hasFocus = focus;
}

bool Win32Backend::acceptHostKey(const CKeyCode& key, bool down)
{
    KeyPress press;
    const int32_t character = key.virt == kVKeySpace && key.character == 0 ? ' ' : key.character;
    // Virtual keys count as negative ids and characters as positive ones, so the two cannot be
    // confused: "A" and "a" both give 97. windowKey() must form its ids in the same way, or the
    // two reports of a press would not match.
    press.id = windowNamesByVirtualKey(key.virt) ? -key.virt
                                                 : static_cast<int32_t>(std::towlower(static_cast<wint_t>(character)));
    press.down = down;
    press.time = static_cast<uint32_t>(GetMessageTime());
    press.valid = true;
    // Each side compares with the other's last record, so the report that comes first is the one
    // handled. An auto-repeat has a new message time and so counts as a new press.
    if (windowPress.valid && press == windowPress) return false; // already queued from the window
    hostKey = press;
    return true;
}

void Win32Backend::windowKey(uint32_t vk, intptr_t lParam, bool down)
{
    KeyPress press;
    CKeyCode key;
    const bool isVirtual = Win32KeyMap::virtualKey(vk, (lParam & (1 << 24)) != 0, key);
    press.id = isVirtual ? -key.virt : Win32KeyMap::plainCharacter(vk);
    press.down = down;
    press.time = static_cast<uint32_t>(GetMessageTime());
    // Id 0 is a key that is neither virtual nor types a character. It is not recorded, or
    // different keys of that kind would look like the same press.
    press.valid = press.id != 0;
    const bool hostHadIt = press.valid && hostKey.valid && press == hostKey;
    if (press.valid) windowPress = press;
    // A character key's press is handled with its WM_CHAR, which follows.
    if (!isVirtual) {
        // Assigned at every character key's press, not just set, so a flag left by a press that
        // brought no WM_CHAR cannot swallow the next character.
        if (down) skipCharacter = hostHadIt;
        return;
    }
    if (hostHadIt) return;
    WindowEvent event;
    event.type = down ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
    event.key = key;
    queue(event);
}

void Win32Backend::windowCharacter(uint32_t unit)
{
    if (unit >= 0xD800 && unit < 0xDC00) { // the first half of a pair
        highSurrogate = static_cast<uint16_t>(unit);
        return;
    }
    int32_t character = static_cast<int32_t>(unit);
    if (unit >= 0xDC00 && unit < 0xE000) {
        if (!highSurrogate) return;
        // 0xD83C then 0xDFB5: 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5. A second half without a
        // first was dropped above.
        character = 0x10000 + ((highSurrogate - 0xD800) << 10) + static_cast<int32_t>(unit - 0xDC00);
    }
    highSurrogate = 0;
    // Reached only with a whole character, so the flag is not used up by the first half of a pair.
    if (skipCharacter) {
        skipCharacter = false;
        return;
    }
    if (character < 0x20 || character == 0x7F) return; // Return, Tab, Backspace, ... came as virtual keys
    WindowEvent event;
    event.type = WindowEvent::Type::KeyDown;
    event.key.character = character;
    event.key.modifier = Win32KeyMap::keyModifiers();
    queue(event);
}

// Works in two steps: the first switch holds what both windows need, the second the input and DPI
// messages of the child alone. A case that breaks goes on to DefWindowProcW.
intptr_t Win32Backend::handle(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    using Type = WindowEvent::Type;
    HWND self = hwnd(window);
    // Taken before the switch, since forgetWindow() clears `popup` at WM_NCDESTROY and that
    // message must still go the pop-up's way.
    const bool isPopup = window == popup;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint also marks the region as painted; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(self, &paint);
        const CRect area(paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom);
        (isPopup ? popupShown : shown).paint(dc, area);
        EndPaint(self, &paint);
        return 0;
    }
    case WM_ERASEBKGND: return 1; // WM_PAINT paints every pixel
    case WM_MOUSEACTIVATE:
        if (isPopup) return MA_NOACTIVATE;
        break;
    case WM_GETDLGCODE: // a host's dialog must not take arrows, Tab or Return from a text field
        if (hasFocus) return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        break;
    case WM_NCDESTROY: forgetWindow(window); break;
    default: break;
    }
    // Nothing of the pop-up's enters the queue, whose positions are all in the child's pixels.
    if (isPopup) return DefWindowProcW(self, message, wParam, lParam);

    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN: queueMouse(Type::MouseDown, lParam, Win32KeyMap::messageButtons(wParam)); return 0;
    // In a release wParam no longer holds the button that went up, so `buttons` tells what is
    // still down.
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP: queueMouse(Type::MouseUp, lParam, Win32KeyMap::messageButtons(wParam)); return 0;
    case WM_MOUSEMOVE: queueMouse(Type::MouseMove, lParam, Win32KeyMap::messageButtons(wParam)); return 0;
    case WM_MOUSEWHEEL: {
        WindowEvent event;
        event.type = Type::Wheel;
        POINT where{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))}; // screen coordinates
        ScreenToClient(self, &where);
        event.where = CPoint(where.x, where.y);
        // In notches: a delta of 120 gives 1.0, -240 gives -2.0, and a fine wheel's 30 gives 0.25.
        event.distance = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
        event.buttons = Win32KeyMap::messageButtons(GET_KEYSTATE_WPARAM(wParam));
        queue(event);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: windowKey(static_cast<uint32_t>(wParam), lParam, message == WM_KEYDOWN); return 0;
    case WM_CHAR: windowCharacter(static_cast<uint32_t>(wParam)); return 0;
    case WM_KILLFOCUS: hasFocus = false; break; // taken by someone else: nothing to give back
    case WM_DPICHANGED:                         // the new DPI in both halves; a child is not moved by it
        dpi = LOWORD(wParam);
        return 0;
    // This message carries no DPI of its own, so the window is asked.
    case WM_DPICHANGED_AFTERPARENT: dpi = Win32Dpi::windowDpi(self); return 0;
    default: break;
    }
    return DefWindowProcW(self, message, wParam, lParam);
}

} // namespace tyx::gui
