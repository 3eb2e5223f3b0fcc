/*
 * Turns timed control changes into MIDI events sorted by frame, then hands them out block by
 * block. The constructor brings the vectors to their final size; after that eventsFor only stamps
 * offsets, writes pointers into the list and moves nextChange forward, so a change is handed out
 * at most once.
 */
#include "ControlSchedule.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <numeric>

namespace {

constexpr unsigned char kControlChangeStatus = 0xB0; // the low four bits carry the channel, 0..15

// The list lives in a vector of VstIntPtr words, so VstEvents must not need stricter alignment
// than a word and must fill whole words.
static_assert(alignof(VstEvents) <= alignof(VstIntPtr));
static_assert(sizeof(VstEvents) % sizeof(VstIntPtr) == 0);

VstMidiEvent controlChangeEvent(const ControlChange& change)
{
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = (VstInt32)sizeof(VstMidiEvent);
    // Channels count from 1 here but from 0 in the status byte: channel 10 gives 0xB9.
    event.midiData[0] = (char)(kControlChangeStatus | (unsigned)(change.channel - 1));
    event.midiData[1] = (char)change.controller;
    event.midiData[2] = (char)change.value;
    return event;
}

} // namespace

ControlSchedule::ControlSchedule(const std::vector<ControlChange>& changes, double sampleRate)
{
    std::vector<size_t> order(changes.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<size_t> frames(changes.size());
    for (size_t i = 0; i < changes.size(); ++i)
        frames[i] = (size_t)std::llround(changes[i].seconds * sampleRate);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames[a] < frames[b]; });
    for (size_t i : order) {
        changeFrames.push_back(frames[i]);
        midiEvents.push_back(controlChangeEvent(changes[i]));
    }
    const size_t headerWords = offsetof(VstEvents, events) / sizeof(VstIntPtr);
    // At least two entries are reserved, even for fewer changes, because the next line constructs
    // a whole VstEvents with its two declared entries.
    listStorage.assign(headerWords + std::max<size_t>(changes.size(), 2), 0);
    new (listStorage.data()) VstEvents{};
}

VstEvents* ControlSchedule::eventsFor(size_t start, int frames)
{
    while (nextChange < changeFrames.size() && changeFrames[nextChange] < start)
        ++nextChange; // due in a block that was never processed: too late to send
    VstEvents* events = list();
    if (!events) return nullptr;
    // Written through the decayed pointer: the entries run past the declared two.
    VstEvent** entries = events->events;
    VstInt32 count = 0;
    // The end is exclusive. For start 1024 and 512 frames, a change on frame 1100 gets deltaFrames
    // 76, while one on 1536 waits for the next block.
    const size_t end = start + (size_t)frames;
    for (; nextChange < changeFrames.size() && changeFrames[nextChange] < end; ++nextChange) {
        midiEvents[nextChange].deltaFrames = (VstInt32)(changeFrames[nextChange] - start);
        entries[count++] = reinterpret_cast<VstEvent*>(&midiEvents[nextChange]);
    }
    if (count == 0) return nullptr;
    events->numEvents = count;
    events->reserved = 0;
    return events;
}

size_t ControlSchedule::countFrom(size_t frame) const
{
    // Relies on the ascending order: with changes on frames 100, 200, 200 and 300, countFrom(200)
    // is 3.
    return (size_t)(changeFrames.end() - std::lower_bound(changeFrames.begin(), changeFrames.end(), frame));
}
