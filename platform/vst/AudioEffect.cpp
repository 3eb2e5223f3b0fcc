/*
 * Connects the C function pointers of the AEffect record to a C++ effect object. The constructor
 * fills the record and stores the object's address in it; each entry function that does work
 * recovers the object from there, calls the matching virtual method and stops exceptions. Opcodes
 * go through dispatcher, which unpacks the generic arguments and forwards editor requests to the
 * attached editor, if there is one. Calls in the other direction go through callMaster. The record
 * is a member of the effect, so it is gone once effClose has deleted the object.
 */
#include "AudioEffect.h"

#include "AEffEditor.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The C entry points stored in the AEffect. No exception may cross into the
// host: each one catches everything and answers as "nothing happened".

AudioEffect* effectOf(AEffect* e) { return e ? static_cast<AudioEffect*>(e->object) : nullptr; }

VstIntPtr VSTCALLBACK dispatchEffect(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    AudioEffect* effect = effectOf(e);
    if (!effect) return 0;
    try {
        if (opcode == effClose) {
            effect->dispatcher(opcode, index, value, ptr, opt);
            // The effect must have been allocated with new, and e points into it, so neither may
            // be touched after this. The result is 1 whatever dispatcher returned.
            delete effect;
            return 1;
        }
        return effect->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

void VSTCALLBACK processReplacingEffect(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    AudioEffect* effect = effectOf(e);
    if (!effect || !inputs || !outputs) return;
    try {
        // A negative frame count becomes 0, so implementations can loop up to sampleFrames without
        // checking its sign.
        effect->processReplacing(inputs, outputs, sampleFrames < 0 ? 0 : sampleFrames);
    } catch (...) {
    }
}

// The accumulating process of VST 1 is not offered (replacing only); an old
// host that calls it anyway gets its buffers left as they are.
void VSTCALLBACK processAccumulatingEffect(AEffect*, float**, float**, VstInt32) {}

void VSTCALLBACK setParameterEffect(AEffect* e, VstInt32 index, float value)
{
    AudioEffect* effect = effectOf(e);
    if (!effect) return;
    try {
        effect->setParameter(index, value);
    } catch (...) {
    }
}

float VSTCALLBACK getParameterEffect(AEffect* e, VstInt32 index)
{
    AudioEffect* effect = effectOf(e);
    if (!effect) return 0.0f;
    try {
        return effect->getParameter(index);
    } catch (...) {
        return 0.0f;
    }
}

} // namespace

// The terminator is not counted in maxLen, so text needs room for maxLen + 1 characters: "12.50"
// with maxLen 3 becomes "12." and a zero in text[3]. A null source or a negative maxLen gives an
// empty string.
void vstStrncpy(char* text, const char* source, VstInt32 maxLen)
{
    if (!text) return;
    if (maxLen < 0) maxLen = 0;
    VstInt32 n = 0;
    if (source)
        for (; n < maxLen && source[n]; ++n)
            text[n] = source[n];
    text[n] = 0;
}

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams)
{
    // Clearing comes first: setFlag changes single bits of flags and relies on starting from 0,
    // and fields not set below stay zero.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffect;
    cEffect.process = processAccumulatingEffect;
    cEffect.setParameter = setParameterEffect;
    cEffect.getParameter = getParameterEffect;
    cEffect.processReplacing = processReplacingEffect;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    // Stored as an AudioEffect pointer, the type effectOf casts back to; a derived pointer put
    // here could have a different address.
    cEffect.object = this;
    cEffect.version = 1;
}

// Runs after the destructors of derived classes, so an editor being deleted here must no longer
// use the derived part of its effect.
AudioEffect::~AudioEffect() { delete editor; }

void AudioEffect::setFlag(VstInt32 flag, bool state)
{
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

void AudioEffect::setEditor(AEffEditor* newEditor)
{
    // Attaching the same editor again must not delete it, since it is kept. A null newEditor
    // removes the current one and clears the flag.
    if (editor != newEditor) delete editor;
    editor = newEditor;
    hasEditor(editor && editor->hasWindowSystem());
}

VstIntPtr AudioEffect::callMaster(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Without a host callback the answer is 0, which callers cannot tell from a host that answered
    // 0.
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

VstInt32 AudioEffect::getMasterVersion()
{
    VstIntPtr version = callMaster(audioMasterVersion, 0, 0, nullptr, 0.0f);
    return version ? (VstInt32)version : 0;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value)
{
    // The parameter is set before the host is told, so a host that reads it back during the
    // callback finds the change already made.
    setParameter(index, value);
    callMaster(audioMasterAutomate, index, 0, nullptr, value);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen: open(); return 0;
    case effClose: close(); return 0;
    case effSetProgram:
        // The range is checked on the full-width value, before narrowing could turn a large number
        // into a valid index. With 4 programs, 0 to 3 pass and others are ignored.
        if (value >= 0 && value < numPrograms) setProgram((VstInt32)value);
        return 0;
    case effGetProgram: return getProgram();
    case effSetProgramName:
        if (text) setProgramName(text);
        return 0;
    case effGetProgramName:
        if (text) getProgramName(text);
        return 0;
    case effGetParamLabel:
        if (text) getParameterLabel(index, text);
        return 0;
    case effGetParamDisplay:
        if (text) getParameterDisplay(index, text);
        return 0;
    case effGetParamName:
        if (text) getParameterName(index, text);
        return 0;
    case effSetSampleRate: setSampleRate(opt); return 0;
    case effSetBlockSize: setBlockSize((VstInt32)value); return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        // The result tells the host whether the rectangle pointer was filled in; without an editor
        // ptr is left untouched.
        if (editor && ptr) return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        return 0;
    case effEditOpen:
        // The editor says why when it cannot open (no display, no parent).
        if (editor) return editor->open(ptr) ? 1 : 0;
        return 0;
    case effEditClose:
        if (editor) editor->close();
        return 0;
    case effEditIdle:
        if (editor) editor->idle();
        return 0;
    case effEditKeyDown:
    case effEditKeyUp:
        // Keys reach the editor only while it is open; otherwise 0 tells the host that the key was
        // not used.
        if (editor && editor->isOpen()) {
            VstKeyCode key;
            key.character = index;
            key.virt = static_cast<unsigned char>(value);
            key.modifier = static_cast<unsigned char>(opt);
            return (opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key)) ? 1 : 0;
        }
        return 0;
    case effSetEditKnobMode: return editor && editor->setKnobMode((VstInt32)value) ? 1 : 0;
    // A nonzero index asks for a single preset instead of the whole bank; the return value is the
    // chunk's size in bytes.
    case effGetChunk: return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk: return ptr ? setChunk(ptr, (VstInt32)value, index != 0) : 0;
    default: return 0;
    }
}

void AudioEffect::dB2string(float value, char* text, VstInt32 maxLen)
{
    char buffer[64];
    // NaN passes the first comparison as false, so the isfinite test is needed to catch it. A gain
    // of 1.0 gives "0.00" and 0.5 gives "-6.02".
    if (value <= 0.0f || !std::isfinite(value))
        std::snprintf(buffer, sizeof buffer, "-oo");
    else
        std::snprintf(buffer, sizeof buffer, "%.2f", 20.0 * std::log10((double)value));
    vstStrncpy(text, buffer, maxLen);
}

void AudioEffect::int2string(VstInt32 value, char* text, VstInt32 maxLen)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", (int)value);
    vstStrncpy(text, buffer, maxLen);
}

void AudioEffect::float2string(float value, char* text, VstInt32 maxLen)
{
    char buffer[64];
    // Handled apart so that the spelling of NaN and infinities does not depend on the C library.
    // The largest float needs 42 characters with its decimals, so 64 is enough.
    if (!std::isfinite(value))
        std::snprintf(buffer, sizeof buffer, "%s", std::isnan(value) ? "nan" : (value > 0 ? "oo" : "-oo"));
    else
        std::snprintf(buffer, sizeof buffer, "%.2f", (double)value);
    vstStrncpy(text, buffer, maxLen);
}
