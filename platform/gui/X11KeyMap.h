// X key events and modifier masks in the toolkit's terms: the character
// (Unicode; Latin-1 and the Unicode keysym range), the VST virtual key for
// keys without one, the key modifiers, and the CButtonState bits of a
// pointer state mask.
#pragma once

#include "CKeyCode.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace tyx::gui {

class X11KeyMap {
public:
    // The key of a KeyPress/KeyRelease; false for keys that mean nothing to
    // the toolkit (modifier keys alone, function keys, dead keys).
    static bool translate(XKeyEvent& event, CKeyCode& key);
    // The virtual key and character of a keysym (the pure mapping).
    static CKeyCode fromKeySym(KeySym keysym, unsigned int state);
    // Button1-3 and Shift, Control, Mod1 (Alt), Mod4 (Super) as CButtonState bits.
    static int32_t buttonsOf(unsigned int state);
    // The CButtonState bit of X button 1-3; 0 for the others.
    static int32_t buttonBit(unsigned int button);
};

} // namespace tyx::gui
