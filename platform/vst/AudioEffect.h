// The base of a VST 2.4 effect: owns the AEffect record that the host holds,
// turns the host's calls into virtual operations, and carries the
// formatting helpers for parameter texts. Whatever a derived class does not
// override answers as a plain 2.4 plug-in does: false or 0.
#pragma once

#include "VstAbi.h"

class AEffEditor;

class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect(); // deletes the editor

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // One opcode from the host. effClose is handled by the entry glue, which
    // deletes the effect after this returns.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(VstInt32 size) { blockSize = size; }

    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;

    virtual void setParameter(VstInt32 index, float value) { (void)index, (void)value; }
    virtual float getParameter(VstInt32 index) { return (void)index, 0.0f; }
    // Sets a parameter and tells the host, as an edit made by the user.
    virtual void setParameterAutomated(VstInt32 index, float value);

    virtual VstInt32 getProgram() { return curProgram; }
    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual void setProgramName(char* name) { (void)name; }
    virtual void getProgramName(char* name) { *name = 0; }

    virtual void getParameterLabel(VstInt32 index, char* label) { (void)index, *label = 0; }
    virtual void getParameterDisplay(VstInt32 index, char* text) { (void)index, *text = 0; }
    virtual void getParameterName(VstInt32 index, char* text) { (void)index, *text = 0; }

    virtual VstInt32 getChunk(void** data, bool isPreset) { return (void)data, (void)isPreset, 0; }
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset)
    {
        return (void)data, (void)byteSize, (void)isPreset, 0;
    }

    AEffect* getAeffect() { return &cEffect; }
    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }
    AEffEditor* getEditor() const { return editor; }
    audioMasterCallback getAudioMaster() const { return audioMaster; }

    // The host's VST version (audioMasterVersion); 0 when there is no host.
    VstInt32 getMasterVersion();

    // Identity, set by the effect's constructor.
    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void setNumInputs(VstInt32 count) { cEffect.numInputs = count; }
    void setNumOutputs(VstInt32 count) { cEffect.numOutputs = count; }
    void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    // Attaches the editor; the effect owns it from now on. The has-editor
    // flag follows whether one is attached that has a window system.
    void setEditor(AEffEditor* newEditor);
    void hasEditor(bool state) { setFlag(effFlagsHasEditor, state); }

    // Parameter texts, at most maxLen characters plus the terminator.
    // dB2string: 20*log10 of a linear gain with two decimals, "-oo" for 0.
    static void dB2string(float value, char* text, VstInt32 maxLen);
    static void int2string(VstInt32 value, char* text, VstInt32 maxLen);
    // Two decimals.
    static void float2string(float value, char* text, VstInt32 maxLen);

protected:
    VstIntPtr callMaster(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f; // as the host last set it; read on the UI thread only
    VstInt32 blockSize = 1024;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram = 0;
    AEffect cEffect;

private:
    void setFlag(VstInt32 flag, bool state);
};

// Copies at most maxLen characters of source and always terminates text.
void vstStrncpy(char* text, const char* source, VstInt32 maxLen);
