// A list of MIDI events as a host hands it to processEvents: the VstEvents
// header with as many entries as there are messages (not the two the
// structure declares).
#pragma once

#include "VstAbi.h"

#include <initializer_list>
#include <vector>

namespace tyx::test {

struct MidiMessage {
    unsigned char status, data1, data2;
    VstInt32 deltaFrames = 0; // into the block
};

class MidiEventList {
public:
    explicit MidiEventList(std::initializer_list<MidiMessage> messages)
        : MidiEventList(std::vector<MidiMessage>(messages))
    {}
    explicit MidiEventList(const std::vector<MidiMessage>& messages)
    {
        for (const MidiMessage& m : messages) {
            VstMidiEvent e{};
            e.type = kVstMidiType;
            e.byteSize = sizeof e;
            e.deltaFrames = m.deltaFrames;
            e.midiData[0] = static_cast<char>(m.status);
            e.midiData[1] = static_cast<char>(m.data1);
            e.midiData[2] = static_cast<char>(m.data2);
            midi.push_back(e);
        }
        storage.resize(sizeof(VstEvents) + midi.size() * sizeof(VstEvent*));
        list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = static_cast<VstInt32>(midi.size());
        VstEvent** entries = list->events;
        for (size_t i = 0; i < midi.size(); ++i)
            entries[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    }
    MidiEventList(const MidiEventList&) = delete;
    MidiEventList& operator=(const MidiEventList&) = delete;

    VstEvents* events() { return list; }

private:
    std::vector<VstMidiEvent> midi;
    std::vector<unsigned char> storage;
    VstEvents* list;
};

} // namespace tyx::test
