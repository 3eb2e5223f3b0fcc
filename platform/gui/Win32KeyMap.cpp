/*
 * Translates Windows key codes, mouse message flags and key states into the toolkit's key codes
 * and button bits. Message-based input uses GetKeyState, which matches the message being handled,
 * while the blocking mouse loops get the state of this moment from GetAsyncKeyState. Nothing is
 * stored between calls.
 */
#include "Win32KeyMap.h"

#include "CButtonState.h"
#include "Win32Api.h"

#include <cwctype>

namespace tyx::gui {
namespace {

// The top bit of the 16-bit state means held; the low bit is a toggle state and must be masked
// out.
bool down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
bool downNow(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

int32_t modifierButtons(bool (*held)(int))
{
    int32_t bits = 0;
    if (held(VK_SHIFT)) bits |= kShift;
    if (held(VK_CONTROL)) bits |= kControl;
    if (held(VK_MENU)) bits |= kAlt;
    return bits;
}

} // namespace

// On false `key` is left untouched, and the caller treats the key as a character key.
bool Win32KeyMap::virtualKey(uint32_t vk, bool extended, CKeyCode& key)
{
    uint8_t virt = kVKeyNone;
    switch (vk) {
    case VK_BACK: virt = kVKeyBack; break;
    case VK_TAB: virt = kVKeyTab; break;
    case VK_RETURN: virt = extended ? kVKeyEnter : kVKeyReturn; break;
    case VK_ESCAPE: virt = kVKeyEscape; break;
    case VK_END: virt = kVKeyEnd; break;
    case VK_HOME: virt = kVKeyHome; break;
    case VK_LEFT: virt = kVKeyLeft; break;
    case VK_UP: virt = kVKeyUp; break;
    case VK_RIGHT: virt = kVKeyRight; break;
    case VK_DOWN: virt = kVKeyDown; break;
    case VK_DELETE: virt = kVKeyDelete; break;
    default: return false;
    }
    key = CKeyCode{};
    key.virt = virt;
    key.modifier = keyModifiers();
    return true;
}

int32_t Win32KeyMap::plainCharacter(uint32_t vk)
{
    const UINT character = MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR) & 0x7FFFFFFF; // the top bit marks dead keys
    // The key's unshifted character in lower case, so it compares equal to the id acceptHostKey
    // builds: the A key maps to 65 and becomes 97. A key without a character gives 0.
    return static_cast<int32_t>(std::towlower(static_cast<wint_t>(character)));
}

uint8_t Win32KeyMap::keyModifiers()
{
    uint8_t bits = 0;
    if (down(VK_SHIFT)) bits |= kModifierShift;
    if (down(VK_MENU)) bits |= kModifierAlternate;
    if (down(VK_CONTROL)) bits |= kModifierControl;
    return bits;
}

int32_t Win32KeyMap::liveButtons()
{
    // GetAsyncKeyState reports the physical buttons: with swapped buttons
    // the logical left one is VK_RBUTTON.
    const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    int32_t bits = modifierButtons(downNow);
    if (downNow(swapped ? VK_RBUTTON : VK_LBUTTON)) bits |= kLButton;
    if (downNow(swapped ? VK_LBUTTON : VK_RBUTTON)) bits |= kRButton;
    if (downNow(VK_MBUTTON)) bits |= kMButton;
    return bits;
}

int32_t Win32KeyMap::messageButtons(uint64_t wParam)
{
    int32_t bits = 0;
    if (wParam & MK_LBUTTON) bits |= kLButton;
    if (wParam & MK_MBUTTON) bits |= kMButton;
    if (wParam & MK_RBUTTON) bits |= kRButton;
    if (wParam & MK_SHIFT) bits |= kShift;
    if (wParam & MK_CONTROL) bits |= kControl;
    // Mouse messages carry flags for Shift and Control but none for Alt, so Alt is read from the
    // key state.
    if (down(VK_MENU)) bits |= kAlt;
    return bits;
}

} // namespace tyx::gui
