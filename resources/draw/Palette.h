// The colours shared by every picture, so that panel, knobs and icons match.
// Light falls from the top left.
#pragma once

#include "Colour.h"

namespace palette {

// Each colour is a compile-time constant and inline, so all files that include this header share
// one object and no start-up order is involved.
inline constexpr Colour kMetal = Colour::rgb(44, 45, 48);
inline constexpr Colour kMetalDark = Colour::rgb(30, 31, 33);
inline constexpr Colour kStrip = Colour::rgb(26, 27, 29);
// The groove pair is translucent, near-black at 85 % and white at 10 %, so the metal under an
// engraved line still shows through.
inline constexpr Colour kEngraveDark = Colour::rgb(8, 8, 9, 0.85f);
inline constexpr Colour kEngraveLight = Colour::rgb(255, 255, 255, 0.10f);
inline constexpr Colour kCaption = Colour::rgb(222, 219, 206);
inline constexpr Colour kCaptionDim = Colour::rgb(150, 148, 140);
inline constexpr Colour kAccent = Colour::rgb(232, 150, 48);
// Goes down before the part that casts it, shifted right and down to agree with the light.
inline constexpr Colour kShadow = Colour::rgb(0, 0, 0, 0.65f);

inline constexpr Colour kLabelPaper = Colour::rgb(215, 214, 204); // name field's back colour
// Dark ink for the light label; the captions above are light because they sit on dark metal.
inline constexpr Colour kLabelInk = Colour::rgb(76, 76, 72);

inline constexpr Colour kGlass = Colour::rgb(22, 7, 7);
// Given at full brightness: the strip's dot scales it to 0.5 when unlit.
inline constexpr Colour kLedRed = Colour::rgb(255, 48, 32);
inline constexpr Colour kLedGreen = Colour::rgb(70, 255, 90);
inline constexpr Colour kLedAmber = Colour::rgb(255, 176, 36);
inline constexpr Colour kLedYellow = Colour::rgb(240, 235, 50);

inline constexpr Colour kCapLight = Colour::rgb(92, 94, 99);
inline constexpr Colour kCapDark = Colour::rgb(34, 35, 38);
inline constexpr Colour kPointer = Colour::rgb(244, 238, 222);

inline constexpr Colour kDiskBlue = Colour::rgb(70, 120, 230);
inline constexpr Colour kDiskGreen = Colour::rgb(60, 180, 90);
inline constexpr Colour kDiskRed = Colour::rgb(215, 60, 50);

} // namespace palette
