#include "Lv2Ui.h"

#include "AEffGUIEditor.h"

#include <lv2/instance-access/instance-access.h>

#include <cstdint>
#include <cstring>

namespace tyx::lv2 {

namespace {

const void* featureData(const LV2_Feature* const* features, const char* uri)
{
    for (int i = 0; features && features[i]; ++i)
        if (std::strcmp(features[i]->URI, uri) == 0) return features[i]->data;
    return nullptr;
}

} // namespace

Lv2Ui* Lv2Ui::create(LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                     const LV2_Feature* const* features)
{
    auto* plugin = static_cast<Lv2Plugin*>(const_cast<void*>(featureData(features, LV2_INSTANCE_ACCESS_URI)));
    void* parent = const_cast<void*>(featureData(features, LV2_UI__parent));
    const auto* resize = static_cast<const LV2UI_Resize*>(featureData(features, LV2_UI__resize));
    if (!plugin || !parent || !write || !widget) return nullptr;
    auto* editor = dynamic_cast<AEffGUIEditor*>(plugin->effect().getEditor());
    if (!editor || editor->isOpen()) return nullptr; // one panel per instance
    auto* ui = new Lv2Ui(*plugin, write, controller);
    if (!plugin->effect().dispatcher(effEditOpen, 0, 0, parent, 0.0f) || !editor->getWindowBackend()) {
        delete ui;
        return nullptr;
    }
    *widget = editor->getWindowBackend()->nativeWindow();
    ERect* rect = nullptr;
    if (resize && resize->ui_resize && editor->getRect(&rect) && rect)
        resize->ui_resize(resize->handle, rect->right - rect->left, rect->bottom - rect->top);
    return ui;
}

Lv2Ui::Lv2Ui(Lv2Plugin& plugin, LV2UI_Write_Function write, LV2UI_Controller controller)
    : plugin(plugin), write(write), controller(controller)
{
    plugin.setAutomationListener(this);
}

Lv2Ui::~Lv2Ui()
{
    plugin.setAutomationListener(nullptr);
    plugin.effect().dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
}

int Lv2Ui::idle()
{
    plugin.effect().dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    return plugin.effect().getEditor() && plugin.effect().getEditor()->isOpen() ? 0 : 1;
}

void Lv2Ui::parameterAutomated(int parameter, float value)
{
    const float port = toPortValue(parameter, value);
    write(controller, (uint32_t)parameter, sizeof port, 0, &port);
}

} // namespace tyx::lv2
