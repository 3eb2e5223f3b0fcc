// The mouse button and modifier key bit set that getMouseButtons reports
// and that every mouse operation receives. Gestures compare whole states:
// 17 is the left button with Control and nothing else.
#pragma once

#include <cstdint>

enum CButtonState : int32_t {
    kLButton = 1,
    kMButton = 2,
    kRButton = 4,
    kShift = 8,
    kControl = 16,
    kAlt = 32,
    kApple = 64,
};

// A mouse operation called with this reads the state itself.
inline constexpr int32_t kReadButtons = -1;

enum CMouseWheelAxis : int32_t {
    kMouseWheelAxisX = 0,
    kMouseWheelAxisY = 1
};
