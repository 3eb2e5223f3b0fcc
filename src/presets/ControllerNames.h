// Display names of the MIDI controllers: entries 0..127 name the
// controllers, 128 an unbound parameter, 129 (empty) no parameter at all.
#pragma once

namespace tyx {

constexpr int kNumControllerNames = 130;
constexpr int kNotAssignedName = 128;
constexpr int kNoParameterName = 129;

const char* controllerName(int entry); // "" for entries outside 0..129

} // namespace tyx
