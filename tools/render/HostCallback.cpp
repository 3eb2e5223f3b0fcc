/*
 * Answers the questions a plug-in puts to its host. The callback's C signature has no room for a
 * host object, so audioMaster finds the live instance through a global pointer that the
 * constructor sets, and passes the call to answer. The setters and beginBlock keep one VstTimeInfo
 * current, and the plug-in is given a pointer to it. A size request is only stored here, for the
 * window loop to collect with takeSizeRequest.
 */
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
    hostTime.sampleRate = 44100.0;
    hostTime.tempo = 120.0;
    hostTime.timeSigNumerator = 4;
    hostTime.timeSigDenominator = 4;
    hostTime.flags = kTransportFlags;
    gLiveCallback = this;
}

HostCallback::~HostCallback()
{
    // A host constructed later may have taken over the pointer; its registration must survive this
    // one's end.
    if (gLiveCallback == this) gLiveCallback = nullptr;
}

VstIntPtr VSTCALLBACK HostCallback::audioMaster(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                                float opt)
{
    // With no live host the version is still answered, since plug-ins commonly ask for it first
    // and give up on 0.
    if (!gLiveCallback) return opcode == audioMasterVersion ? kHostVersion : 0;
    return gLiveCallback->answer(opcode, index, value, ptr, opt);
}

// Hands over a request once and clears it. Width 0 means none is waiting, and a newer request
// replaces one not yet taken.
bool HostCallback::takeSizeRequest(int& width, int& height)
{
    HostCallback* host = gLiveCallback;
    if (!host || host->requestedWidth == 0) return false;
    width = host->requestedWidth;
    height = host->requestedHeight;
    host->requestedWidth = host->requestedHeight = 0;
    return true;
}

void HostCallback::setSampleRate(double sampleRate)
{
    hostTime.sampleRate = sampleRate;
    // The musical position depends on the rate, so it is worked out again for the same sample;
    // setTempo does likewise.
    beginBlock(hostTime.samplePos);
}

void HostCallback::setBlockSize(int blockSize) { maxBlockSize = blockSize; }

void HostCallback::setTempo(double beatsPerMinute)
{
    hostTime.tempo = beatsPerMinute;
    beginBlock(hostTime.samplePos);
}

void HostCallback::setPlaying(bool playing)
{
    hostTime.flags = playing ? kTransportFlags : kTransportFlags & ~kVstTransportPlaying;
}

void HostCallback::setPinCounts(int inputs, int outputs)
{
    inputPins = inputs;
    outputPins = outputs;
}

// Moves the transport to samplePos. At 44100 Hz and 120 beats per minute, sample 220500 is 5 s,
// thus quarter note 10; floor(10 / 4) * 4 puts the start of its bar at 8. The rate must not be
// zero.
void HostCallback::beginBlock(double samplePos)
{
    hostTime.samplePos = samplePos;
    // Quarter notes since the start: seconds times beats per second.
    hostTime.ppqPos = samplePos / hostTime.sampleRate * hostTime.tempo / kSecondsPerMinute;
    hostTime.barStartPos = std::floor(hostTime.ppqPos / kQuartersPerBar) * kQuartersPerBar;
}

VstIntPtr HostCallback::canDo(const char* capability)
{
    if (!capability) return 0;
    static const char* const kYes[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo", "sizeWindow"};
    for (const char* yes : kYes)
        if (std::strcmp(capability, yes) == 0) return 1;
    return 0;
}

VstIntPtr HostCallback::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float)
{
    switch (opcode) {
    case audioMasterVersion: return kHostVersion;
    case audioMasterSizeWindow:
        // index is the width and value the height. Refusing zero and below keeps 0 free to mean no
        // request, and the upper limit keeps the cast to int exact.
        if (index <= 0 || value <= 0 || index > 16384 || value > 16384) return 0;
        requestedWidth = index;
        requestedHeight = static_cast<int>(value);
        return 1;
    // The plug-in gets the address of the live record, not a copy, so later beginBlock calls
    // change what it points to. The filter in value is ignored.
    case audioMasterGetTime: return reinterpret_cast<VstIntPtr>(&hostTime);
    case audioMasterPinConnected: {
        // value 0 asks about an input, anything else about an output; 0 means connected.
        const int pins = value == 0 ? inputPins : outputPins;
        return index >= 0 && index < pins ? 0 : 1;
    }
    case audioMasterCanDo: return canDo(static_cast<const char*>(ptr));
    // The fraction is dropped here; the exact rate is in the time record.
    case audioMasterGetSampleRate: return (VstIntPtr)hostTime.sampleRate;
    case audioMasterGetBlockSize: return maxBlockSize;
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    case audioMasterUpdateDisplay:
    // Accepted with 1, but nothing is recorded or passed on.
    case audioMasterWantMidi: return 1;
    default: return 0;
    }
}
