// The effect as a VST 2.4 host sees it: identity, the parameter table's
// texts and properties, and the audio, forwarded to the core that the
// preset system effect owns.
#pragma once

#include "CPresetSystemEffect.h"
#include "DelayEngine.h"

namespace tyx {

class Tyx : public CPresetSystemEffect {
public:
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    explicit Tyx(audioMasterCallback audioMaster);
    ~Tyx() override;

    void suspend() override;
    void resume() override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void setParameterAutomated(VstInt32 index, float value) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;

    // For the editor's tests and tools.
    float getTempo() const { return core.tempo(); }

    const DelayEngine& getEngine() const { return core.getEngine(); }
};

} // namespace tyx
