// The preset strip along the panel's bottom edge as data: its tags, what
// each control is, where it sits and its picture. CPresetSystemEditor builds
// the strip from this table; the artwork program draws the strip's pictures
// where it says (resources/draw/BitmapTable.h checks them against it).
#pragma once

#include "CRect.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace tyx {

enum StripTag : int32_t {
    kTagAboutScreen = 32,
    kTagProgramName = 33,
    kTagProgramStepper = 34,
    kTagBankLoad = 35,
    kTagBankSave = 36,
    kTagPresetLoad = 37,
    kTagPresetSave = 38,
    kTagMidiDisplay = 39,
    kTagLearn = 40,
    kTagMidiLoad = 41,
    kTagMidiSave = 42,
    kTagMidiStore = 43,
    kTagUnlearn = 44,
    kTagProgramMenu = 45,
    kTagDefaultBank = 46,
};

enum class StripKind : uint8_t {
    NameField,   // CTextEdit: the current program's name
    ProgramMenu, // COptionMenu: the programs, drawn by the panel's own icon
    Stepper,     // CPSRockerSwitch: previous and next, the halves side by side
    FileButton,  // CSaveLoadButton: runs its file action itself
    Display,     // CParamDisplay: the controller of the control under the mouse
    OnOff,       // CPSOnOffButton: learn, unlearn
    Kick,        // CPSKickButton: stores the controller bindings
};

struct StripControl {
    StripKind kind;
    int32_t tag;
    CRect area;
    int32_t bitmap = 0; // resource id; 0: none
    int32_t action = 0; // file buttons: 0 load bank, 1 save bank, 2 load preset, 3 save preset,
                        // 4 load and 5 save MIDI settings, 6 default bank
};

namespace strip {

inline constexpr int32_t kBottom = 101; // the window's bottom and right edges
inline constexpr int32_t kRight = 870;
inline constexpr int32_t kButtonFrame = 14; // one frame of the diskette buttons (and learn, unlearn, store)
inline constexpr int32_t kStepperFrame = 11;
inline constexpr int32_t kUpper = kBottom - 15, kLower = kBottom - 1;        // the buttons' top and bottom
inline constexpr int32_t kTextTop = kBottom - 13, kTextBottom = kBottom - 3; // the name field, list and display

} // namespace strip

// In the order open builds them: the program group, the bank group, the
// MIDI group (its file buttons 26 pixels apart).
inline constexpr StripControl kStripLayout[] = {
    {StripKind::NameField, kTagProgramName, CRect(127, strip::kTextTop, 238, strip::kTextBottom)},
    {StripKind::ProgramMenu, kTagProgramMenu, CRect(239, strip::kTextTop, 250, strip::kTextBottom)},
    {StripKind::Stepper, kTagProgramStepper, CRect(255, strip::kTextTop, 279, strip::kBottom - 2), 997},
    {StripKind::FileButton, kTagBankLoad, CRect(334, strip::kUpper, 359, strip::kLower), 993, 0},
    {StripKind::FileButton, kTagBankSave, CRect(360, strip::kUpper, 384, strip::kLower), 994, 1},
    {StripKind::FileButton, kTagDefaultBank, CRect(386, strip::kUpper, 411, strip::kLower), 989, 6},
    {StripKind::FileButton, kTagPresetLoad, CRect(69, strip::kUpper, 94, strip::kLower), 998, 2},
    {StripKind::FileButton, kTagPresetSave, CRect(95, strip::kUpper, 120, strip::kLower), 999, 3},
    {StripKind::Display, kTagMidiDisplay,
     CRect(strip::kRight - 148, strip::kTextTop, strip::kRight - 62, strip::kTextBottom)},
    {StripKind::OnOff, kTagLearn, CRect(strip::kRight - 53, strip::kUpper, strip::kRight - 39, strip::kLower), 996},
    {StripKind::FileButton, kTagMidiLoad, CRect(strip::kRight - 226, strip::kUpper, strip::kRight - 201, strip::kLower),
     991, 4},
    {StripKind::FileButton, kTagMidiSave, CRect(strip::kRight - 200, strip::kUpper, strip::kRight - 175, strip::kLower),
     992, 5},
    {StripKind::Kick, kTagMidiStore, CRect(strip::kRight - 174, strip::kUpper, strip::kRight - 149, strip::kLower),
     995},
    {StripKind::OnOff, kTagUnlearn, CRect(strip::kRight - 36, strip::kUpper, strip::kRight - 22, strip::kLower), 990},
};

// The row of the control with this tag; std::size(kStripLayout) if there is none.
constexpr size_t stripRow(int32_t tag)
{
    for (size_t row = 0; row < std::size(kStripLayout); ++row)
        if (kStripLayout[row].tag == tag) return row;
    return std::size(kStripLayout);
}

// The height of one frame of a strip control's picture.
constexpr int32_t stripFrameHeight(StripKind kind)
{
    return kind == StripKind::Stepper ? strip::kStepperFrame : strip::kButtonFrame;
}

namespace strip {

// Every strip tag but the about screen's (a panel control) once.
constexpr bool tagsComplete()
{
    for (int32_t tag = kTagProgramName; tag <= kTagDefaultBank; ++tag)
        if (stripRow(tag) == std::size(kStripLayout)) return false;
    return true;
}

} // namespace strip

static_assert(std::size(kStripLayout) == 14, "the strip's 14 controls");
static_assert(strip::tagsComplete(), "one control for each strip tag");

} // namespace tyx
