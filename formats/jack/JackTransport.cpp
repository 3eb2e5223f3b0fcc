/*
 * Builds the core's transport in stages, rolling state, then tempo, then song position, and
 * returns early with what is known so far.
 */
#include "JackTransport.h"

#include <cmath>

namespace tyx::jack {

Transport transportOf(const jack_position_t& position, jack_transport_state_t state)
{
    Transport t;
    t.playing = state == JackTransportRolling;
    if (!(position.valid & JackPositionBBT)) return t;
    if (!(position.beats_per_minute > 0.0) || !std::isfinite(position.beats_per_minute)) return t;
    t.hasTempo = true;
    t.tempo = position.beats_per_minute;
    // Bars and beats count from 1; a beat is a 1/beat_type note.
    if (position.beats_per_bar > 0.0f && position.beat_type > 0.0f && position.ticks_per_beat > 0.0 &&
        position.bar >= 1 && position.beat >= 1) {
        // In 6/8, bar 2, beat 4, tick 0 gives 1 * 6 + 3 = 9 beats, and 9 * 4 / 8 = 4.5 quarter
        // notes below.
        const double beats = (double)(position.bar - 1) * position.beats_per_bar + (position.beat - 1) +
                             (double)position.tick / position.ticks_per_beat;
        t.position = beats * 4.0 / position.beat_type;
        t.hasPosition = std::isfinite(t.position);
    }
    return t;
}

} // namespace tyx::jack
