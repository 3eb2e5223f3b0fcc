/*
 * Maps X keysyms and state masks to the toolkit's key codes and button bits, holding no state.
 * translate lets Xlib resolve the event to a keysym, and fromKeySym turns that into a virtual key
 * or, failing that, a character, plus the modifiers.
 */
#include "X11KeyMap.h"

#include "CButtonState.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace tyx::gui {
namespace {

// Keypad navigation keysyms share the codes of the main keys. XK_ISO_Left_Tab is what Shift+Tab
// commonly yields, so it counts as Tab, with Shift left to the modifiers. kVKeyNone sends
// fromKeySym on to characterOf.
uint8_t virtualKeyOf(KeySym keysym)
{
    switch (keysym) {
    case XK_BackSpace: return kVKeyBack;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_KP_Tab: return kVKeyTab;
    case XK_Return: return kVKeyReturn;
    case XK_KP_Enter: return kVKeyEnter;
    case XK_Escape: return kVKeyEscape;
    case XK_space:
    case XK_KP_Space: return kVKeySpace;
    case XK_End:
    case XK_KP_End: return kVKeyEnd;
    case XK_Home:
    case XK_KP_Home: return kVKeyHome;
    case XK_Left:
    case XK_KP_Left: return kVKeyLeft;
    case XK_Up:
    case XK_KP_Up: return kVKeyUp;
    case XK_Right:
    case XK_KP_Right: return kVKeyRight;
    case XK_Down:
    case XK_KP_Down: return kVKeyDown;
    case XK_Delete:
    case XK_KP_Delete: return kVKeyDelete;
    default: return kVKeyNone;
    }
}

int32_t characterOf(KeySym keysym)
{
    // Latin-1 keysyms equal their character codes; the gap from 0x7f to 0x9f holds control codes.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) return static_cast<int32_t>(keysym);
    // For example, 0x10020AC gives 0x20AC, the euro sign.
    if (keysym >= 0x1000100 && keysym <= 0x110ffff) return static_cast<int32_t>(keysym - 0x1000000); // Unicode keysyms
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<int32_t>('0' + (keysym - XK_KP_0));
    switch (keysym) {
    case XK_KP_Decimal: return '.';
    case XK_KP_Add: return '+';
    case XK_KP_Subtract: return '-';
    case XK_KP_Multiply: return '*';
    case XK_KP_Divide: return '/';
    default: return 0;
    }
}

// Lock and the other Mod masks are dropped, so CapsLock or NumLock does not make a plain key look
// modified.
uint8_t modifiersOf(unsigned int state)
{
    uint8_t modifiers = 0;
    if (state & ShiftMask) modifiers |= kModifierShift;
    if (state & Mod1Mask) modifiers |= kModifierAlternate;
    if (state & Mod4Mask) modifiers |= kModifierCommand;
    if (state & ControlMask) modifiers |= kModifierControl;
    return modifiers;
}

} // namespace

CKeyCode X11KeyMap::fromKeySym(KeySym keysym, unsigned int state)
{
    CKeyCode key;
    key.virt = virtualKeyOf(keysym);
    // Space alone carries both a virtual key and a character; any other virtual key has character
    // 0.
    key.character = key.virt == kVKeySpace ? ' ' : key.virt == kVKeyNone ? characterOf(keysym) : 0;
    key.modifier = modifiersOf(state);
    return key;
}

bool X11KeyMap::translate(XKeyEvent& event, CKeyCode& key)
{
    // XLookupString applies Shift, Lock and the keypad's NumLock to the
    // keysym; its bytes (in the locale's encoding) are not used.
    char ignored[8];
    KeySym keysym = NoSymbol;
    XLookupString(&event, ignored, sizeof(ignored), &keysym, nullptr);
    // key is filled in even when the result is false.
    key = fromKeySym(keysym, event.state);
    return key.virt != kVKeyNone || key.character != 0;
}

// X reports the state from just before the event, so a ButtonPress mask lacks the button being
// pressed; buttonBit supplies that one.
int32_t X11KeyMap::buttonsOf(unsigned int state)
{
    int32_t buttons = 0;
    if (state & Button1Mask) buttons |= kLButton;
    if (state & Button2Mask) buttons |= kMButton;
    if (state & Button3Mask) buttons |= kRButton;
    if (state & ShiftMask) buttons |= kShift;
    if (state & ControlMask) buttons |= kControl;
    if (state & Mod1Mask) buttons |= kAlt;
    if (state & Mod4Mask) buttons |= kApple;
    return buttons;
}

int32_t X11KeyMap::buttonBit(unsigned int button)
{
    switch (button) {
    case Button1: return kLButton;
    case Button2: return kMButton;
    case Button3: return kRButton;
    // Buttons 4 and up, which X commonly uses for wheel steps, are not buttons here.
    default: return 0;
    }
}

} // namespace tyx::gui
