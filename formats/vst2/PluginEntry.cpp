// The plug-in's only exported entry point, VSTPluginMain, also exported as
// `main` for hosts that look for the old name.
#include "Tyx.h"

#include <new>

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    return new (std::nothrow) tyx::Tyx(audioMaster);
}

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster)
{
    try {
        if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
        AudioEffect* effect = createEffectInstance(audioMaster);
        return effect ? effect->getAeffect() : nullptr;
    } catch (...) {
        return nullptr; // e.g. the engine's buffers could not be allocated
    }
}

// The same function under the name older hosts look up. C++ does not allow a
// function called main with this signature, so the symbol is an alias (on
// Windows, made by the .def file).
#ifndef _WIN32
extern "C" __attribute__((visibility("default"), alias("VSTPluginMain"))) AEffect*
vstPluginMainAlias(audioMasterCallback audioMaster) __asm__("main");
#endif
