// The tempo clock's arithmetic: note values of the tempo, the host's tempo
// and song position made safe, and the position inside the current delay
// period. Pure functions; the engine keeps the state. Those the engine
// calls every block are defined here, so that they cost no call.
#pragma once

#include "NoteValues.h" // the tempo limits

#include <cmath>

namespace tyx {

class TempoClock {
public:
    // DlyTime value (0..1 of the longest delay) of Num/Den of a whole note at `tempo`.
    static float noteDelayValue(int numeratorIndex, int denominatorIndex, float tempo);

    // The host's tempo limited to 40..400; false (keep the old tempo) for NaN.
    static bool hostTempo(double bpm, float& tempo)
    {
        if (std::isnan(bpm)) return false;
        if (bpm < (double)kMinTempo) bpm = kMinTempo;
        if (bpm > (double)kMaxTempo) bpm = kMaxTempo;
        tempo = (float)bpm;
        return true;
    }

    // The host's song position in quarter notes; false (advance the own
    // position instead) when it is not finite. Magnitudes are limited to
    // 1e30 so the conversion to float is always defined.
    static bool hostSongPosition(double ppq, float& position)
    {
        if (!std::isfinite(ppq)) return false;
        constexpr double kLimit = 1e30;
        if (ppq > kLimit) ppq = kLimit;
        if (ppq < -kLimit) ppq = -kLimit;
        position = (float)ppq;
        return true;
    }

    // Song position after a block of `frames` samples without host position.
    static float advance(float songPosition, int frames, float tempo, float fs)
    {
        return songPosition + (float)frames * tempo / (fs * 60.0f);
    }

    // Period length P in samples: integer part of delayMs*fs/1000.
    static int periodLength(float delayMs, float fs)
    {
        return (int)(delayMs * fs / 1000.0f); // delayMs is 0..3200, fs at most 200000
    }

    // Offset of the song position inside its period, in samples, periods
    // counted from song position 0 (truncating, so a negative song position
    // gives a negative offset that counts up to the boundary at 0). A delay of
    // 0 ms has no period: the position is 0. The result is limited to
    // -(P+1)..P+1, which only matters where float rounding of huge song
    // positions leaves the exact range, and keeps the conversion defined.
    static int periodPosition(float songPosition, float delayMs, float tempo, float fs, int periodLength)
    {
        float beats = delayMs * tempo / 60000.0f; // period in beats
        if (!(beats > 0.0f)) return 0;
        float k = truncf(songPosition / beats); // may be infinite for huge positions
        float position = (songPosition - k * beats) * fs * 60.0f / tempo;
        float limit = (float)periodLength + 1.0f;
        if (!(position >= -limit)) position = -limit; // also NaN (infinite k)
        if (position > limit) position = limit;
        return (int)position;
    }
};

} // namespace tyx
