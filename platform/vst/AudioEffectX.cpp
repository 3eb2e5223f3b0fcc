/*
 * Adds the VST 2.x opcodes in front of the base dispatcher and wraps requests to the host in typed
 * methods. Opcodes not handled here fall through to AudioEffect::dispatcher, and the host requests
 * all use its callMaster, so without a host they see 0.
 */
#include "AudioEffectX.h"

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effProcessEvents: return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter: return text ? (string2parameter(index, text) ? 1 : 0) : 0;
    // The arguments are crossed: the category arrives in value and the program's index in index.
    case effGetProgramNameIndexed: return text ? (getProgramNameIndexed((VstInt32)value, index, text) ? 1 : 0) : 0;
    case effGetPlugCategory: return getPlugCategory();
    case effSetBypass: return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName: return text ? (getEffectName(text) ? 1 : 0) : 0;
    case effGetVendorString: return text ? (getVendorString(text) ? 1 : 0) : 0;
    case effGetProductString: return text ? (getProductString(text) ? 1 : 0) : 0;
    case effGetVendorVersion: return getVendorVersion();
    // The number from canDo is passed on unchanged, so an override can also give a negative
    // answer, unlike the yes/no cases, which are reduced to 1 or 0.
    case effCanDo: return text ? canDo(text) : 0;
    case effGetTailSize: return getGetTailSize();
    case effGetParameterProperties:
        return ptr ? (getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0) : 0;
    case effGetVstVersion: return getVstVersion();
    default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

bool AudioEffectX::isInputConnected(VstInt32 input)
{
    // Since 0 means connected, inputs also count as connected when there is no host.
    return callMaster(audioMasterPinConnected, input, 0, nullptr, 0.0f) == 0;
}

bool AudioEffectX::isOutputConnected(VstInt32 output)
{
    // The 1 in value asks about an output pin; isInputConnected passes 0 there.
    return callMaster(audioMasterPinConnected, output, 1, nullptr, 0.0f) == 0;
}

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter)
{
    // The host returns a pointer as an integer. It is null when there is no host or no answer, so
    // callers must check it before use.
    return reinterpret_cast<VstTimeInfo*>(callMaster(audioMasterGetTime, 0, filter, nullptr, 0.0f));
}

bool AudioEffectX::wantEvents(VstInt32 filter)
{
    return callMaster(audioMasterWantMidi, 0, filter, nullptr, 0.0f) != 0;
}

bool AudioEffectX::canHostDo(const char* text)
{
    return callMaster(audioMasterCanDo, 0, 0, const_cast<char*>(text), 0.0f) != 0;
}

bool AudioEffectX::updateDisplay() { return callMaster(audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f) != 0; }

bool AudioEffectX::beginEdit(VstInt32 index) { return callMaster(audioMasterBeginEdit, index, 0, nullptr, 0.0f) != 0; }

bool AudioEffectX::endEdit(VstInt32 index) { return callMaster(audioMasterEndEdit, index, 0, nullptr, 0.0f) != 0; }
