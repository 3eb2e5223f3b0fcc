// The VST 2.x extensions: events, capability queries, names, parameter
// properties, and the host services a 2.4 effect asks for (pins, time,
// MIDI, display, begin/end edit). Defaults answer false or 0.
#pragma once

#include "AudioEffect.h"

class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    virtual VstInt32 processEvents(VstEvents* events) { return (void)events, 0; }
    virtual bool canParameterBeAutomated(VstInt32 index) { return (void)index, true; }
    virtual bool string2parameter(VstInt32 index, char* text) { return (void)index, (void)text, false; }
    virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text)
    {
        return (void)category, (void)index, (void)text, false;
    }
    virtual VstPlugCategory getPlugCategory() { return kPlugCategUnknown; }
    virtual bool setBypass(bool onOff) { return (void)onOff, false; }
    virtual bool getEffectName(char* name) { return (void)name, false; }
    virtual bool getVendorString(char* text) { return (void)text, false; }
    virtual bool getProductString(char* text) { return (void)text, false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstInt32 canDo(char* text) { return (void)text, 0; }
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual bool getParameterProperties(VstInt32 index, VstParameterProperties* p)
    {
        return (void)index, (void)p, false;
    }
    virtual VstInt32 getVstVersion() { return kVstVersion; }

    // Host services.
    bool isInputConnected(VstInt32 input); // audioMasterPinConnected: 0 means connected
    bool isOutputConnected(VstInt32 output);
    VstTimeInfo* getTimeInfo(VstInt32 filter);
    bool wantEvents(VstInt32 filter = 1); // audioMasterWantMidi
    bool canHostDo(const char* text);     // audioMasterCanDo: any answer but 0 is yes
    bool updateDisplay();
    bool beginEdit(VstInt32 index);
    bool endEdit(VstInt32 index);
};
