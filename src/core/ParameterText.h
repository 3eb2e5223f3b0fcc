// The display texts of the sound parameters for any normalised value, as
// the VST build writes them, and back: for the faces whose hosts ask for the
// text of a value they hold (CLAP, VST 3) and type one in.
#pragma once

#include <cstddef>

namespace tyx {

// The text of sound parameter `index` (0..17) at `value` (for DlyTime its
// mapping in ms: the text a value stands for, whatever the clock shows now).
// Another index writes an empty text.
void parameterText(int index, float value, char* text, size_t size);
// The lowest value in 0..1 whose text shows `text` (for a number: that
// number or above); false when the text means nothing for the parameter.
bool parameterFromText(int index, const char* text, float& value);

} // namespace tyx
