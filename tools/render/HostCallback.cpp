#include "HostCallback.h"

#include <cmath>
#include <cstring>

namespace {

HostCallback* gLiveCallback = nullptr; // the one live host; see the header

constexpr VstInt32 kTransportFlags = kVstTempoValid | kVstPpqPosValid | kVstTransportPlaying | kVstTimeSigValid;
constexpr double kSecondsPerMinute = 60.0;
constexpr double kQuartersPerBar = 4.0; // the transport is always in 4/4

} // namespace

HostCallback::HostCallback()
{
    timeInfo_.sampleRate = 44100.0;
    timeInfo_.tempo = 120.0;
    timeInfo_.timeSigNumerator = 4;
    timeInfo_.timeSigDenominator = 4;
    timeInfo_.flags = kTransportFlags;
    gLiveCallback = this;
}

HostCallback::~HostCallback()
{
    if (gLiveCallback == this)
        gLiveCallback = nullptr;
}

VstIntPtr VSTCALLBACK HostCallback::audioMaster(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                void* ptr, float opt)
{
    if (!gLiveCallback)
        return opcode == audioMasterVersion ? kHostVersion : 0;
    return gLiveCallback->answer(opcode, index, value, ptr, opt);
}

void HostCallback::setSampleRate(double sampleRate)
{
    timeInfo_.sampleRate = sampleRate;
    beginBlock(timeInfo_.samplePos);
}

void HostCallback::setBlockSize(int blockSize) { blockSize_ = blockSize; }

void HostCallback::setTempo(double beatsPerMinute)
{
    timeInfo_.tempo = beatsPerMinute;
    beginBlock(timeInfo_.samplePos);
}

void HostCallback::setPlaying(bool playing)
{
    timeInfo_.flags = playing ? kTransportFlags : kTransportFlags & ~kVstTransportPlaying;
}

void HostCallback::setPinCounts(int inputs, int outputs)
{
    inputPins_ = inputs;
    outputPins_ = outputs;
}

void HostCallback::beginBlock(double samplePos)
{
    timeInfo_.samplePos = samplePos;
    // Quarter notes since the start: seconds times beats per second.
    timeInfo_.ppqPos = samplePos / timeInfo_.sampleRate * timeInfo_.tempo / kSecondsPerMinute;
    timeInfo_.barStartPos = std::floor(timeInfo_.ppqPos / kQuartersPerBar) * kQuartersPerBar;
}

VstIntPtr HostCallback::canDo(const char* capability)
{
    if (!capability)
        return 0;
    static const char* const kYes[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo"};
    for (const char* yes : kYes)
        if (std::strcmp(capability, yes) == 0)
            return 1;
    return 0;
}

VstIntPtr HostCallback::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float)
{
    switch (opcode) {
    case audioMasterVersion:
        return kHostVersion;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(&timeInfo_);
    case audioMasterPinConnected: {
        // value 0 asks about an input, anything else about an output; 0 means connected.
        const int pins = value == 0 ? inputPins_ : outputPins_;
        return index >= 0 && index < pins ? 0 : 1;
    }
    case audioMasterCanDo:
        return canDo(static_cast<const char*>(ptr));
    case audioMasterGetSampleRate:
        return (VstIntPtr)timeInfo_.sampleRate;
    case audioMasterGetBlockSize:
        return blockSize_;
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    case audioMasterUpdateDisplay:
    case audioMasterWantMidi:
        return 1;
    default:
        return 0;
    }
}
