// A key press as the host or the window backend reports it: a character
// (0 when the key has none), a virtual key for keys without a character,
// and the modifier keys held. The virtual key numbers are the VST 2.4
// ones, so a host's effEditKeyDown (index = character, value = virtual
// key, opt = modifiers) maps onto this unchanged.
#pragma once

#include <cstdint>

enum CVirtualKey : uint8_t {
    kVKeyNone = 0,
    kVKeyBack = 1,
    kVKeyTab = 2,
    kVKeyReturn = 4,
    kVKeyEscape = 6,
    kVKeySpace = 7,
    kVKeyEnd = 9,
    kVKeyHome = 10,
    kVKeyLeft = 11,
    kVKeyUp = 12,
    kVKeyRight = 13,
    kVKeyDown = 14,
    kVKeyEnter = 19,
    kVKeyDelete = 22,
};

// Modifier bits of a key press (VST 2.4 numbering).
enum CKeyModifier : uint8_t {
    kModifierShift = 1,
    kModifierAlternate = 2,
    kModifierCommand = 4, // Apple key
    kModifierControl = 8,
};

struct CKeyCode {
    int32_t character = 0;
    uint8_t virt = kVKeyNone;
    uint8_t modifier = 0;
};

// What onKeyDown answers.
inline constexpr int32_t kKeyHandled = 1;
inline constexpr int32_t kKeyNotHandled = -1;
