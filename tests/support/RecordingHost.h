// A host for tests: answers the plug-in's callbacks the way a configurable
// VST 2.4 host would, and records every call. The callback is a plain
// function, so the host in charge is the one most recently made current.
#pragma once

#include "VstAbi.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tyx::test {

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

class RecordingHost {
public:
    RecordingHost() { makeCurrent(); }
    ~RecordingHost()
    {
        if (current() == this) current() = nullptr;
    }

    void makeCurrent() { current() = this; }

    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt)
    {
        RecordingHost* host = current();
        return host ? host->answer(effect, opcode, index, value, ptr, opt) : 0;
    }

    // What the host answers.
    VstIntPtr version = 2400;
    bool rightInputConnected = true;
    bool rightOutputConnected = true;
    bool givesTime = true;
    double tempo = 120.0;
    double ppqPos = 0.0;
    VstIntPtr sendsMidi = 1; // answer to canDo "sendVstMidiEvent"

    std::vector<HostCall> calls;
    int timeRequests = 0;
    // Run on every call after it is recorded (a host that acts inside one).
    std::function<void(VstInt32 opcode)> onCall;

    std::vector<HostCall> callsOf(VstInt32 opcode) const
    {
        std::vector<HostCall> result;
        for (const HostCall& call : calls)
            if (call.opcode == opcode) result.push_back(call);
        return result;
    }

    // Only the parameter traffic: automate, begin-edit and end-edit.
    std::vector<HostCall> editCalls() const
    {
        std::vector<HostCall> result;
        for (const HostCall& call : calls)
            if (call.opcode == audioMasterAutomate || call.opcode == audioMasterBeginEdit ||
                call.opcode == audioMasterEndEdit)
                result.push_back(call);
        return result;
    }

private:
    static RecordingHost*& current()
    {
        static RecordingHost* host = nullptr;
        return host;
    }

    VstIntPtr answer(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        calls.push_back({opcode, index, value, opt});
        if (onCall) onCall(opcode);
        switch (opcode) {
        case audioMasterVersion: return version;
        case audioMasterPinConnected: {
            const bool output = value != 0;
            const bool connected = index == 0 || (output ? rightOutputConnected : rightInputConnected);
            return connected ? 0 : 1;
        }
        case audioMasterGetTime:
            ++timeRequests;
            if (!givesTime) return 0;
            std::memset(&time, 0, sizeof time);
            time.sampleRate = 44100.0;
            time.tempo = tempo;
            time.ppqPos = ppqPos;
            time.flags = kVstTempoValid | kVstPpqPosValid | kVstTransportPlaying;
            return reinterpret_cast<VstIntPtr>(&time);
        case audioMasterCanDo:
            if (ptr && std::strcmp(static_cast<const char*>(ptr), "sendVstMidiEvent") == 0) return sendsMidi;
            return 0;
        default: return 0;
        }
    }

    VstTimeInfo time{};
};

} // namespace tyx::test
