// The C entry point of the panel's binary, lv2ui_descriptor: the editor as
// an X11 UI (Lv2Ui), with the idle and options interfaces. No exception
// crosses into the host.
#include "Lv2PortMap.h"
#include "Lv2Ui.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <cstring>

namespace {

using tyx::lv2::Lv2Ui;

LV2UI_Handle uiInstantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                           LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    if (!pluginUri || std::strcmp(pluginUri, tyx::lv2::kPluginUri) != 0) return nullptr;
    try {
        return Lv2Ui::create(write, controller, widget, features);
    } catch (...) {
        return nullptr;
    }
}

// The handle is the pointer that uiInstantiate returned, so this ends the panel's life and the
// host must not use the handle afterwards. A null handle deletes nothing.
void uiCleanup(LV2UI_Handle handle)
{
    try {
        delete static_cast<Lv2Ui*>(handle);
    } catch (...) {
    }
}

void uiPortEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
{
    try {
        static_cast<Lv2Ui*>(handle)->portEvent(port, size, protocol, buffer);
    } catch (...) {
    }
}

// A non-zero result tells an LV2 host that the UI has closed and that it should stop calling idle.
// An exception is therefore answered with 1: a panel that has thrown is not driven again.
int uiIdle(LV2UI_Handle handle)
{
    try {
        return static_cast<Lv2Ui*>(handle)->idle();
    } catch (...) {
        return 1;
    }
}

// The host keeps a pointer to this table, so it has static storage and outlives every panel.
const LV2UI_Idle_Interface kIdleInterface = {uiIdle};

// The panel reads no option back to the host; it takes ui:scaleFactor.
uint32_t uiGetOptions(LV2_Handle, LV2_Options_Option*) { return LV2_OPTIONS_ERR_BAD_KEY; }

uint32_t uiSetOptions(LV2_Handle handle, const LV2_Options_Option* options)
{
    try {
        return static_cast<Lv2Ui*>(handle)->setOptions(options);
    } catch (...) {
        return LV2_OPTIONS_ERR_UNKNOWN;
    }
}

const LV2_Options_Interface kOptionsInterface = {uiGetOptions, uiSetOptions};

// The host asks for each interface by URI, and null means it is not supported. The two answered
// here must agree with the ui:extensionData line that TurtleWriter::description writes.
const void* uiExtensionData(const char* uri)
{
    if (!uri) return nullptr;
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kIdleInterface;
    if (std::strcmp(uri, LV2_OPTIONS__interface) == 0) return &kOptionsInterface;
    return nullptr;
}

const LV2UI_Descriptor kUiDescriptor = {
    tyx::lv2::kUiUri, uiInstantiate, uiCleanup, uiPortEvent, uiExtensionData,
};

} // namespace

// Hosts look this symbol up by name, hence the C linkage and the default visibility. They count
// index up from 0 until they get null, so index 1 ends the list.
extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &kUiDescriptor : nullptr;
}
