// The host's transport as LV2 tells it: time:Position objects in the control
// sequence, sent when something changes (tempo, position, speed), and in
// between a position that runs on by itself: the core's transport of each
// block.
//
// Audio thread only.
#pragma once

#include "Lv2Urids.h"
#include "PluginCore.h"

#include <lv2/atom/atom.h>

namespace tyx::lv2 {

class Lv2Transport {
public:
    explicit Lv2Transport(double sampleRate);

    // A time:Position at frame `offset` of the coming block; the position is
    // taken back to the block's start. Fields it lacks keep their values.
    void update(const LV2_Atom_Object* position, uint32_t offset, const Lv2Urids& urids);
    // The transport for the block about to be processed: tempo and position
    // only where the host has told them.
    Transport transport() const;
    // After a block of `frames`: the position moves on at tempo times speed.
    void advance(uint32_t frames);

private:
    double beatsPerFrame() const; // quarter notes

    double sampleRate;
    bool hasTempo = false;
    bool hasPosition = false;
    double tempo = 120.0;  // beats per minute
    double speed = 1.0;    // 0 stopped, 1 playing
    double quarters = 0.0; // song position at the block's start
    double beatUnit = 4.0; // the note value of a beat
};

} // namespace tyx::lv2
