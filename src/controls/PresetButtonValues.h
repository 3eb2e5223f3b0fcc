// The values the preset strip's buttons take besides 0: pressed while the
// mouse holds a momentary button down, and the in-between frame the panel
// shows while the cursor is over a button (frame 1 of 3 for any value from
// 1/6 to 1/2). The rocker shows its halves with -0.5 and +0.5.
#pragma once

inline constexpr float pressedValue = 0.67f;
inline constexpr float hoverValue = 0.34f;
