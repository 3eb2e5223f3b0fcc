// Windows' keys and mouse state in the toolkit's terms: virtual keys to
// CKeyCode (VST 2.4 key numbers), the keyboard's modifier keys to CKeyCode
// modifier bits, and the live buttons and modifiers (GetAsyncKeyState,
// with swapped mouse buttons taken into account) to the CButtonState bits
// that the blocking mouse loops poll.
#pragma once

#include "CKeyCode.h"

#include <cstdint>

namespace tyx::gui {

class Win32KeyMap {
public:
    // A key without a character (arrows, Return, Escape, ...) from its
    // virtual key code; `extended` is lParam's extended-key bit (Return on
    // the number pad is Enter). False for keys that type a character:
    // those arrive as WM_CHAR.
    static bool virtualKey(uint32_t vk, bool extended, CKeyCode& key);
    // The character that a key types without modifiers, lower case (0 if
    // none): what identifies a character key's press before its WM_CHAR.
    static int32_t plainCharacter(uint32_t vk);
    // Modifier bits of a key press, from the keyboard state of the message.
    static uint8_t keyModifiers();
    // Buttons and modifiers held now (kLButton ... kAlt).
    static int32_t liveButtons();
    // The bits of a mouse message's wParam (MK_LBUTTON, MK_SHIFT, ...) and
    // the Alt key, which the message does not carry.
    static int32_t messageButtons(uint64_t wParam);
};

} // namespace tyx::gui
