// The C entry point of the plug-in binary, lv2_descriptor (the panel is a
// binary of its own, Lv2UiEntry.cpp). No exception crosses into the host.
#include "Lv2Plugin.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/worker/worker.h>

#include <cstring>

namespace {

using tyx::lv2::Lv2Plugin;

// The handle is the pointer instantiate returned, handed back by the host with each call; it is
// not checked for null.
Lv2Plugin* pluginOf(LV2_Handle handle) { return static_cast<Lv2Plugin*>(handle); }

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features)
{
    return Lv2Plugin::create(rate, features);
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) { pluginOf(handle)->connectPort(port, data); }

void activate(LV2_Handle handle)
{
    // The host calls through a C interface that cannot take a C++ exception, and activate has no
    // result to report a failure with, so it is swallowed.
    try {
        pluginOf(handle)->activate();
    } catch (...) {
    }
}

void run(LV2_Handle handle, uint32_t frames)
{
    // If run throws, the rest of this block is given up and the outputs keep what was written so
    // far; the next block is tried as usual.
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
    // Ends the instance's life: the host must not use the handle afterwards.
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
        // Here the interface has a status, so an exception reaches the host as an error.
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

LV2_Worker_Status work(LV2_Handle handle, LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle respondHandle,
                       uint32_t size, const void* data)
{
    // The host calls this outside the audio thread; answers sent through `respond` come back in
    // workResponse.
    try {
        return pluginOf(handle)->work(respond, respondHandle, size, data);
    } catch (...) {
        return LV2_WORKER_ERR_UNKNOWN;
    }
}

LV2_Worker_Status workResponse(LV2_Handle handle, uint32_t size, const void* data)
{
    return pluginOf(handle)->workResponse(size, data);
}

// The null is the optional end_run callback.
const LV2_Worker_Interface kWorkerInterface = {work, workResponse, nullptr};

const void* extensionData(const char* uri)
{
    // Hosts ask by URI and keep the pointer, so both tables are static; null means the extension
    // is not offered.
    if (std::strcmp(uri, LV2_STATE__interface) == 0) return &kStateInterface;
    if (std::strcmp(uri, LV2_WORKER__interface) == 0) return &kWorkerInterface;
    return nullptr;
}

const LV2_Descriptor kDescriptor = {
    tyx::lv2::kPluginUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    // A host counts up from 0 until it gets null, so it finds one plug-in.
    return index == 0 ? &kDescriptor : nullptr;
}
