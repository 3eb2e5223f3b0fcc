// Every bitmap of the editor: its resource id, frame size and frame count
// (frames stacked vertically, frame 0 at the top), and where the control that
// shows it sits on the 870 x 101 front panel, so that each frame can carry the
// piece of panel behind it and the bitmaps need no transparency. The panel
// and strip controls' corners, frame counts and heights are checked against
// the editor's layouts (src/editor/PanelLayout.h, StripLayout.h) below.
#pragma once

#include "PanelLayout.h"
#include "Scale.h"
#include "StripLayout.h"

#include <array>
#include <stdexcept>

struct BitmapSpec {
    int id;
    int width;
    int frameHeight;
    int frames;
    int left; // control's top-left corner on the panel
    int top;
    const char* name;

    constexpr int height() const { return frameHeight * frames; }
};

inline constexpr int kPanelWidth = 870;
inline constexpr int kPanelHeight = 101;

inline constexpr std::array<BitmapSpec, 39> kBitmaps{{
    {128, 870, 101, 1, 0, 0, "front panel"},
    {129, 870, 101, 1, 0, 0, "rear panel"},
    {130, 21, 20, 2, 74, 45, "Dlyx2"},
    {131, 35, 35, 101, 109, 25, "Input"},
    {132, 35, 35, 101, 154, 25, "Output"},
    {133, 35, 35, 101, 200, 25, "Fbck"},
    {134, 21, 26, 2, 276, 44, "FbInv"},
    {135, 21, 26, 2, 306, 44, "DlyInv"},
    {136, 35, 35, 101, 352, 25, "Mix"},
    {137, 22, 26, 2, 399, 44, "RptInf"},
    {138, 26, 26, 2, 431, 33, "step left"},
    {139, 26, 26, 2, 470, 33, "step right"},
    {140, 14, 20, 12, 511, 32, "digit 1"},
    {141, 14, 20, 12, 528, 32, "digit 2"},
    {142, 15, 20, 12, 545, 32, "digit 3"},
    {143, 14, 20, 12, 563, 32, "digit 4"},
    {144, 16, 32, 8, 577, 26, "LED column"},
    {145, 11, 11, 2, 341, 59, "bypass LED"},
    {146, 7, 43, 21, 41, 21, "headroom meter"},
    {147, 23, 26, 2, 247, 44, "HiCut"},
    {148, 36, 36, 101, 661, 25, "Depth"},
    {149, 35, 35, 101, 616, 25, "ManVCO"},
    {150, 36, 36, 101, 752, 25, "Rate"},
    {151, 36, 36, 101, 706, 25, "Waveform"},
    {152, 22, 20, 2, 818, 45, "Power"},
    {153, 10, 10, 101, 786, 61, "rate LED"},
    // Loaded by no control: the panel behind the centre slider, which is invisible.
    {154, 12, 25, 1, 458, 34, "centre slider"},
    {155, 15, 10, 2, 457, 23, "mode switch"},
    {989, 25, 14, 3, 386, 86, "default bank"},
    {990, 14, 14, 3, 834, 86, "unlearn"},
    {991, 25, 14, 3, 644, 86, "MIDI load"},
    {992, 25, 14, 3, 670, 86, "MIDI save"},
    {993, 25, 14, 3, 334, 86, "bank load"},
    {994, 25, 14, 3, 360, 86, "bank save"},
    {995, 25, 14, 3, 696, 86, "MIDI store"},
    {996, 14, 14, 3, 817, 86, "learn"},
    {997, 24, 11, 5, 255, 88, "program stepper"},
    {998, 25, 14, 3, 69, 86, "preset load"},
    {999, 25, 14, 3, 95, 86, "preset save"},
}};

// The entry for a resource id; the id must be in the table.
constexpr const BitmapSpec& bitmapSpec(int id)
{
    for (const BitmapSpec& layout : kBitmaps)
        if (layout.id == id) return layout;
    throw std::out_of_range("unknown bitmap id");
}

// Every picture of a panel control is drawn where the editor's layout puts
// the control, with as many frames (the about picture lies over the whole
// window instead, from the corner).
constexpr bool agreesWithPanelLayout()
{
    for (const tyx::PanelControl& control : tyx::kPanelControls) {
        if (control.bitmap == 0) continue;
        const BitmapSpec& bitmap = bitmapSpec(control.bitmap);
        const bool overWindow = control.kind == tyx::PanelKind::About;
        if (bitmap.frames != control.frames || bitmap.left != (overWindow ? 0 : control.area.left) ||
            bitmap.top != (overWindow ? 0 : control.area.top))
            return false;
    }
    const BitmapSpec& background = bitmapSpec(tyx::kPanelBackground);
    return background.left == 0 && background.top == 0 && background.width == kPanelWidth &&
           background.frameHeight == kPanelHeight;
}
static_assert(agreesWithPanelLayout(), "the artwork's bitmaps sit and step as src/editor/PanelLayout.h says");

// And every picture of a strip control where the strip's layout puts it,
// with its frame height.
constexpr bool agreesWithStripLayout()
{
    for (const tyx::StripControl& control : tyx::kStripLayout) {
        if (control.bitmap == 0) continue;
        const BitmapSpec& bitmap = bitmapSpec(control.bitmap);
        if (bitmap.left != control.area.left || bitmap.top != control.area.top ||
            bitmap.frameHeight != tyx::stripFrameHeight(control.kind))
            return false;
    }
    return true;
}
static_assert(agreesWithStripLayout(), "the artwork's strip pictures sit as src/editor/StripLayout.h says");

// At every scale each bitmap, at its scaled corner and of its scaled size,
// lies inside the scaled panel: rounding two lengths up never carries one
// over the panel's edge, where its frames could not be cut from the panel.
constexpr bool insideThePanelAtEveryScale()
{
    using tyx::gui::scaled;
    for (const int percent : tyx::gui::kScales)
        for (const BitmapSpec& bitmap : kBitmaps)
            if (scaled(bitmap.left, percent) + scaled(bitmap.width, percent) > scaled(kPanelWidth, percent) ||
                scaled(bitmap.top, percent) + scaled(bitmap.frameHeight, percent) > scaled(kPanelHeight, percent))
                return false;
    return true;
}
static_assert(insideThePanelAtEveryScale(), "every bitmap fits on the panel at 150 % and 200 %");
