// The module's exports: GetPluginFactory everywhere; ModuleEntry and
// ModuleExit on Linux, InitDll and ExitDll on Windows. Nothing is set up or
// torn down there: every instance carries its own state.
#include "Vst3Factory.h"

using tyx::vst3::IPluginFactory;
using tyx::vst3::Vst3Factory;

TYX_VST3_EXPORT IPluginFactory* TYX_VST3_API GetPluginFactory()
{
    Vst3Factory& factory = Vst3Factory::instance();
    factory.addRef();
    return &factory;
}

#if defined(_WIN32)
TYX_VST3_EXPORT bool InitDll() { return true; }
TYX_VST3_EXPORT bool ExitDll() { return true; }
#else
TYX_VST3_EXPORT bool ModuleEntry(void*) { return true; }
TYX_VST3_EXPORT bool ModuleExit() { return true; }
#endif
