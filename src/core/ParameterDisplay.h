// The display texts of the sound parameters, from the engine's stored values.
#pragma once

namespace tyx {

class DelayEngine;

// Writes the display of sound parameter 0..17 (at most 16 characters and
// the terminator); any other index writes nothing.
void parameterDisplay(int index, const DelayEngine& engine, char* text);

} // namespace tyx
