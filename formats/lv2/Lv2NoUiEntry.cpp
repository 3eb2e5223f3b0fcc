// The bundle's panel entry point in a build without the editor: there is no
// panel at any index (the description names none either), so hosts show
// their generic controls.
#include <lv2/ui/ui.h>

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    (void)index;
    return nullptr;
}
