/*
 * Keeps the song position in quarter notes running between the host's messages. For each block,
 * update takes the position messages, transport gives the core its view, and advance then moves on
 * by the block's frames. Tempo, speed and beat unit hold their last accepted values until a
 * message brings new ones.
 */
#include "Lv2Transport.h"

#include <lv2/atom/util.h>

#include <cmath>

namespace tyx::lv2 {

namespace {

// The number an atom holds, whatever its numeric type.
bool numberOf(const LV2_Atom* atom, const Lv2Urids& u, double& out)
{
    if (!atom) return false;
    if (atom->type == u.atomFloat && atom->size >= sizeof(float))
        out = ((const LV2_Atom_Float*)atom)->body;
    else if (atom->type == u.atomDouble && atom->size >= sizeof(double))
        out = ((const LV2_Atom_Double*)atom)->body;
    else if (atom->type == u.atomInt && atom->size >= sizeof(int32_t))
        out = ((const LV2_Atom_Int*)atom)->body;
    else if (atom->type == u.atomLong && atom->size >= sizeof(int64_t))
        out = (double)((const LV2_Atom_Long*)atom)->body;
    else
        return false;
    // out may have been written even when the answer is false, so callers use it only after true.
    return std::isfinite(out); // a broken number counts as not said
}

} // namespace

Lv2Transport::Lv2Transport(double sampleRate) : sampleRate(sampleRate) {}

double Lv2Transport::beatsPerFrame() const { return tempo / 60.0 / sampleRate * speed; }

void Lv2Transport::update(const LV2_Atom_Object* position, uint32_t offset, const Lv2Urids& u)
{
    const LV2_Atom *bpm = nullptr, *rate = nullptr, *beat = nullptr, *bar = nullptr, *barBeat = nullptr;
    const LV2_Atom *unit = nullptr, *perBar = nullptr;
    lv2_atom_object_get(position, u.timeBeatsPerMinute, &bpm, u.timeSpeed, &rate, u.timeBeat, &beat, u.timeBar, &bar,
                        u.timeBarBeat, &barBeat, u.timeBeatUnit, &unit, u.timeBeatsPerBar, &perBar, 0);
    double x = 0.0;
    // Tempo, speed and unit come first, because the position below is worked out with them.
    if (numberOf(bpm, u, x) && x > 0.0) {
        tempo = x;
        hasTempo = true;
    }
    if (numberOf(rate, u, x)) speed = x;
    if (numberOf(unit, u, x) && x > 0.0) beatUnit = x;
    double beats = 0.0, barNumber = 0.0, inBar = 0.0, barLength = 0.0;
    bool known = numberOf(beat, u, beats);
    if (!known && numberOf(bar, u, barNumber) && numberOf(barBeat, u, inBar) && numberOf(perBar, u, barLength)) {
        // Bar 2 with 4 beats a bar and 1.5 beats into it gives 9.5.
        beats = barNumber * barLength + inBar;
        known = true;
    }
    if (known) {
        // At 120 bpm and 48000 Hz, beat 6 in eighths is quarter 3; at offset 480 the block began
        // 0.02 earlier, at 2.98.
        quarters = beats * 4.0 / beatUnit - (double)offset * beatsPerFrame();
        hasPosition = true;
    }
}

Transport Lv2Transport::transport() const
{
    Transport t;
    t.hasTempo = hasTempo;
    t.tempo = tempo;
    t.hasPosition = hasPosition;
    t.position = quarters;
    t.playing = speed != 0.0;
    return t;
}

void Lv2Transport::advance(uint32_t frames)
{
    if (hasPosition) quarters += (double)frames * beatsPerFrame();
}

} // namespace tyx::lv2
