// The control changes of a render, placed on frames and handed to the plug-in
// block by block: every change due within a block goes, in time order, in one
// VstEvents list through effProcessEvents before that block is processed, its
// deltaFrames the offset within the block.
#pragma once

#include "ControlChange.h"
#include "VstAbi.h"

#include <cstddef>
#include <vector>

class ControlSchedule {
public:
    ControlSchedule() = default;
    // Each change goes at the frame nearest to its time; changes at the same
    // frame keep their order.
    ControlSchedule(const std::vector<ControlChange>& changes, double sampleRate);

    // The changes due in the block of frames starting at frame start, or
    // nullptr when there are none. Blocks must come in order; the list stays
    // valid until the next call. No allocation: the host's audio path.
    VstEvents* eventsFor(size_t start, int frames);

    size_t changeCount() const { return changeFrames.size(); }
    // The frame on which change i (in time order) is sent.
    size_t frameOf(size_t i) const { return changeFrames[i]; }
    // How many changes fall at or after frame: a render that ends there never sends them.
    size_t countFrom(size_t frame) const;

private:
    VstEvents* list() { return reinterpret_cast<VstEvents*>(listStorage.data()); }

    std::vector<size_t> changeFrames;     // ascending
    std::vector<VstMidiEvent> midiEvents; // midiEvents[i] is sent on changeFrames[i]
    // A VstEvents header followed by room for a pointer to every event: the
    // list type declares two entries, hosts pass as many as there are.
    std::vector<VstIntPtr> listStorage;
    size_t nextChange = 0; // the first change not yet sent
};
