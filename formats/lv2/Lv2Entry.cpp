// The bundle's C entry point of the plug-in, lv2_descriptor; the panel's,
// lv2ui_descriptor, is Lv2UiEntry.cpp (or Lv2NoUiEntry.cpp in a build
// without the editor). No exception crosses into the host.
#include "Lv2Plugin.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>

namespace {

using tyx::lv2::Lv2Plugin;

Lv2Plugin* pluginOf(LV2_Handle handle) { return static_cast<Lv2Plugin*>(handle); }

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features)
{
    return Lv2Plugin::create(rate, features);
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) { pluginOf(handle)->connectPort(port, data); }

void activate(LV2_Handle handle)
{
    try {
        pluginOf(handle)->activate();
    } catch (...) {
    }
}

void run(LV2_Handle handle, uint32_t frames)
{
    try {
        pluginOf(handle)->run(frames);
    } catch (...) {
    }
}

void deactivate(LV2_Handle handle)
{
    try {
        pluginOf(handle)->deactivate();
    } catch (...) {
    }
}

void cleanup(LV2_Handle handle)
{
    try {
        delete pluginOf(handle);
    } catch (...) {
    }
}

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                      const LV2_Feature* const*)
{
    try {
        return pluginOf(handle)->save(store, state);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t,
                         const LV2_Feature* const*)
{
    try {
        return pluginOf(handle)->restore(retrieve, state);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

const LV2_State_Interface kStateInterface = {save, restore};

const void* extensionData(const char* uri)
{
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &kStateInterface : nullptr;
}

const LV2_Descriptor kDescriptor = {
    tyx::lv2::kPluginUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    return index == 0 ? &kDescriptor : nullptr;
}
