/*
 * Converts a tempo's note length through milliseconds to a capped delay value.
 */
#include "TempoClock.h"

#include "NoteValues.h"
#include "ParameterMapping.h"

#include <cmath>

namespace tyx {

float TempoClock::noteDelayValue(int numeratorIndex, int denominatorIndex, float tempo)
{
    float v = delayValueFor(wholeNoteMs(kNumerators[numeratorIndex], kDenominators[denominatorIndex], tempo));
    // Long notes exceed the range: 9/1 at 40 bpm is 54000 ms.
    return v > 1.0f ? 1.0f : v;
}

} // namespace tyx
