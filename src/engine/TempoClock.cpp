/*
 * Converts between tempo, song position and samples without keeping any state. Values from the
 * host go through hostTempo and hostSongPosition first; periodPosition then expects the length
 * that periodLength gives for the same delay and rate.
 */
#include "TempoClock.h"

#include "NoteValues.h"
#include "ParameterMapping.h"

#include <cmath>

namespace tyx {

float TempoClock::noteDelayValue(int numeratorIndex, int denominatorIndex, float tempo)
{
    float v = delayValueFor(wholeNoteMs(kNumerators[numeratorIndex], kDenominators[denominatorIndex], tempo));
    // Long notes exceed the range: 9/1 at tempo 40 lasts 54000 ms, so the value is cut to 1 (3200
    // ms).
    return v > 1.0f ? 1.0f : v;
}

bool TempoClock::hostTempo(double bpm, float& tempo)
{
    if (std::isnan(bpm)) return false;
    if (bpm < (double)kMinTempo) bpm = kMinTempo;
    if (bpm > (double)kMaxTempo) bpm = kMaxTempo;
    tempo = (float)bpm;
    return true;
}

bool TempoClock::hostSongPosition(double ppq, float& position)
{
    if (!std::isfinite(ppq)) return false;
    constexpr double kLimit = 1e30;
    if (ppq > kLimit) ppq = kLimit;
    if (ppq < -kLimit) ppq = -kLimit;
    position = (float)ppq;
    return true;
}

float TempoClock::advance(float songPosition, int frames, float tempo, float fs)
{
    return songPosition + (float)frames * tempo / (fs * 60.0f);
}

int TempoClock::periodLength(float delayMs, float fs)
{
    return (int)(delayMs * fs / 1000.0f); // delayMs is 0..3200, fs at most 200000
}

int TempoClock::periodPosition(float songPosition, float delayMs, float tempo, float fs, int periodLength)
{
    float beats = delayMs * tempo / 60000.0f; // period in beats
    if (!(beats > 0.0f)) return 0;
    float k = truncf(songPosition / beats); // may be infinite for huge positions
    // At tempo 120 and 48000 Hz a 500 ms delay is 1 beat; song position 2.25 gives k = 2 and 0.25
    // * 48000 * 60 / 120 = 6000 samples.
    float position = (songPosition - k * beats) * fs * 60.0f / tempo;
    float limit = (float)periodLength + 1.0f;
    if (!(position >= -limit)) position = -limit; // also NaN (infinite k)
    if (position > limit) position = limit;
    return (int)position;
}

} // namespace tyx
