// The effect as the host sees it: identity, the parameter table, the host
// services, and forwarding to the delay engine it owns.
#pragma once

#include "CPresetSystemEffect.h"
#include "DelayEngine.h"
#include "EditorEngine.h"

namespace tyx {

class Tyx : public CPresetSystemEffect, public EditorEngine {
public:
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    explicit Tyx(audioMasterCallback audioMaster);
    ~Tyx() override;

    void suspend() override;
    void resume() override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;

    void selectProgram(int index) override;
    void setParameterAutomated(VstInt32 index, float value) override;

    // For the editor.
    void setTempo(float x) override;
    float getTempo() const override { return engine.getTempo(); }
    DisplayState getDisplayState() override { return engine.getDisplayState(); }

    const DelayEngine& getEngine() const { return engine; }

protected:
    void applyParameter(int index, float value, bool gesture) override;
    float hostValue(int index, float value) override;

private:
    BlockFacts gatherBlockFacts();
    // Tells the host the DlyTime that the effect now holds when it differs
    // from `before` (the clock moved it, or ignored the host's value);
    // inside begin and end edit when a user's gesture caused it. True when
    // it told.
    bool reportDelayTime(float before, bool gesture);

    DelayEngine engine;
};

} // namespace tyx
