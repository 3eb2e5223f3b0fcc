// A switch parameter's values as the editor's buttons set them: on and off.
#pragma once

namespace tyx::test {

inline constexpr float kOn = 0.75f;
inline constexpr float kOff = 0.25f;

} // namespace tyx::test
