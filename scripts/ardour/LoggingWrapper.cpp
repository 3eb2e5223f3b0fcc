// A VST 2.4 plug-in that loads another one (TYX_WRAPPED, a path) and hands
// the host that plug-in's own AEffect, with setParameter, getParameter and
// the dispatcher replaced by versions that append every call to
// TYX_WRAPPER_LOG before passing it on; the plug-in's automate messages to
// the host are logged the same way. Used to see in which order a real host
// restores a session. With TYX_WRAPPER_RENAME set, the new instance's current
// program is renamed to it at once, as a user would in a host's program
// field. Built by scripts/ardour-restore-check.sh and
// scripts/ardour-session-check.sh.
#include "VstAbi.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

audioMasterCallback host = nullptr;
AEffectDispatcherProc realDispatcher = nullptr;
AEffectSetParameterProc realSetParameter = nullptr;
AEffectGetParameterProc realGetParameter = nullptr;

void logLine(const char* format, VstInt32 a, double b)
{
    const char* path = std::getenv("TYX_WRAPPER_LOG");
    if (FILE* file = path ? std::fopen(path, "a") : nullptr) {
        std::fprintf(file, format, a, b);
        std::fclose(file);
    }
}

VstIntPtr VSTCALLBACK hostCall(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (opcode == audioMasterAutomate) logLine("automate %d %.9g\n", index, opt);
    return host ? host(e, opcode, index, value, ptr, opt) : 0;
}

void VSTCALLBACK setParameter(AEffect* e, VstInt32 index, float value)
{
    logLine("set %d %.9g\n", index, value);
    realSetParameter(e, index, value);
}

float VSTCALLBACK getParameter(AEffect* e, VstInt32 index) { return realGetParameter(e, index); }

// What the plug-in itself holds, as it goes: the 36 values and the 18
// display texts ("held INDEX VALUE TEXT"), and the 17 program names
// ("program INDEX NAME").
void logHeld(AEffect* e)
{
    const char* path = std::getenv("TYX_WRAPPER_LOG");
    FILE* file = path ? std::fopen(path, "a") : nullptr;
    if (!file) return;
    for (VstInt32 i = 0; i < 36; ++i) {
        char text[256] = {};
        if (i < 18) realDispatcher(e, effGetParamDisplay, i, 0, text, 0.0f);
        std::fprintf(file, "held %d %.9g %s\n", i, realGetParameter(e, i), text);
    }
    for (VstInt32 i = 0; i < 17; ++i) {
        char name[256] = {};
        realDispatcher(e, effGetProgramNameIndexed, i, 0, name, 0.0f);
        std::fprintf(file, "program %d %s\n", i, name);
    }
    std::fclose(file);
}

VstIntPtr VSTCALLBACK dispatcher(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (opcode == effMainsChanged || opcode == effOpen || opcode == effClose || opcode == effSetChunk ||
        opcode == effGetChunk)
        logLine("dispatch %d %.0f\n", opcode, (double)value);
    if (opcode == effClose) logHeld(e);
    return realDispatcher(e, opcode, index, value, ptr, opt);
}

} // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback master)
{
    const char* path = std::getenv("TYX_WRAPPED");
    void* library = path ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    auto entry =
        library ? reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain")) : nullptr;
    if (!entry) return nullptr;
    host = master;
    AEffect* effect = entry(hostCall);
    if (!effect) return nullptr;
    logLine("instance %d %.0f\n", 0, 0.0);
    if (const char* name = std::getenv("TYX_WRAPPER_RENAME")) {
        char text[25] = {};
        std::snprintf(text, sizeof text, "%s", name);
        effect->dispatcher(effect, effSetProgramName, 0, 0, text, 0.0f);
    }
    realDispatcher = effect->dispatcher;
    realSetParameter = effect->setParameter;
    realGetParameter = effect->getParameter;
    effect->dispatcher = dispatcher;
    effect->setParameter = setParameter;
    effect->getParameter = getParameter;
    return effect;
}
