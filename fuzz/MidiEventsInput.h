// What the processEvents fuzzer does with one input, shared with the replay
// test: the bytes become a run of host actions (event lists with MIDI,
// non-MIDI and missing entries, learn and unlearn, the host's controller
// parameters) on a real effect; afterwards the binding tables must keep
// their invariant and every parameter must be a finite value in 0..1.
// Returns what went wrong, or an empty string.
#pragma once

#include "Tyx.h"

#include <cmath>
#include <string>
#include <vector>

namespace tyx::fuzz {

inline std::string checkBindings(Tyx& effect)
{
    for (int c = 0; c < kNumControllers; ++c) {
        const int p = effect.getControllerParameter(c);
        if (p != kNotAssigned && effect.getParameterController(p) != c)
            return "controller " + std::to_string(c) + " drives a parameter that lists another controller";
    }
    for (int i = 0; i < kNumParameters; ++i) {
        const float v = effect.getParameter(i);
        if (!std::isfinite(v) || v < 0.0f || v > 1.0f) return "parameter " + std::to_string(i) + " out of range";
    }
    return "";
}

inline std::string exerciseMidiEvents(Tyx& effect, const uint8_t* data, size_t size)
{
    std::vector<VstMidiEvent> midi;
    std::vector<VstEvent*> pointers;
    auto flush = [&] {
        std::vector<unsigned char> storage(sizeof(VstEvents) + pointers.size() * sizeof(VstEvent*));
        auto* list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = (VstInt32)pointers.size();
        VstEvent** entries = list->events; // as long as the host makes it, not two
        for (size_t i = 0; i < pointers.size(); ++i)
            entries[i] = pointers[i];
        effect.processEvents(list);
        pointers.clear();
    };
    midi.reserve(size / 4 + 1);
    for (size_t at = 0; at + 4 <= size; at += 4) {
        const uint8_t op = data[at], a = data[at + 1], b = data[at + 2], c = data[at + 3];
        switch (op % 8) {
        case 0:
        case 1:
        case 2:
        case 3: {
            VstMidiEvent e{};
            e.type = (op & 0x80) ? kVstSysExType : kVstMidiType;
            e.byteSize = sizeof e;
            e.midiData[0] = (char)a;
            e.midiData[1] = (char)b;
            e.midiData[2] = (char)c;
            midi.push_back(e);
            pointers.push_back(reinterpret_cast<VstEvent*>(&midi.back()));
            break;
        }
        case 4:
            pointers.push_back(nullptr); // a broken host entry
            break;
        case 5: flush(); break;
        case 6:
            if (a & 1)
                effect.armLearn();
            else
                effect.armUnlearn();
            break;
        case 7: effect.setParameter(a % kNumParameters, (float)b / 255.0f); break;
        }
    }
    flush();
    effect.processEvents(nullptr);
    return checkBindings(effect);
}

} // namespace tyx::fuzz
