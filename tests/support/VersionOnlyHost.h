// The least a VST 2.4 host answers: its version, and 0 to everything else.
#pragma once

#include "VstAbi.h"

namespace tyx::test {

inline VstIntPtr VSTCALLBACK versionOnlyHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

} // namespace tyx::test
