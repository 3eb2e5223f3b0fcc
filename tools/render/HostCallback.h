// The host side of the VST 2.4 callback: what tyx70-render answers when the
// plug-in asks (version, time info, pins, capabilities, rate, block size).
//
// One hosted plug-in per process: the callback the plug-in receives is a plain
// function, and it reaches the one live HostCallback object. Plug-ins may call
// it before the entry point has returned, when no AEffect exists yet.
#pragma once

#include "VstAbi.h"

class HostCallback {
public:
    static constexpr VstInt32 kHostVersion = 2400;

    HostCallback();
    ~HostCallback();
    HostCallback(const HostCallback&) = delete;
    HostCallback& operator=(const HostCallback&) = delete;

    // The function handed to the plug-in's entry point.
    static VstIntPtr VSTCALLBACK audioMaster(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                             void* ptr, float opt);

    void setSampleRate(double sampleRate);
    void setBlockSize(int blockSize);
    void setTempo(double beatsPerMinute);
    // Transport playing (the default) or stopped.
    void setPlaying(bool playing);
    // Pins below these counts are reported connected.
    void setPinCounts(int inputs, int outputs);

    // Transport for the block that starts at samplePos (frames since the
    // start of the render). Called on the audio path: no allocation.
    void beginBlock(double samplePos);

    const VstTimeInfo& timeInfo() const { return hostTime; }
    double sampleRate() const { return hostTime.sampleRate; }
    int blockSize() const { return maxBlockSize; }

    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    // The editor's last audioMasterSizeWindow not yet taken (its window
    // follows it: the panel chose another scale); false when there is none.
    static bool takeSizeRequest(int& width, int& height);

private:
    static VstIntPtr canDo(const char* capability);

    VstTimeInfo hostTime{};
    int maxBlockSize = 512;
    int inputPins = 0;
    int outputPins = 0;
    int requestedWidth = 0; // 0: no request waiting
    int requestedHeight = 0;
};
