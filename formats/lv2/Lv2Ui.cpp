#include "Lv2Ui.h"

#include "Lv2Feature.h"
#include "Editor.h"
#include "Lv2PortMap.h"

#include <lv2/atom/atom.h>

#include <cstdint>
#include <cstring>

namespace tyx::lv2 {

Lv2Ui* Lv2Ui::create(LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                     const LV2_Feature* const* features)
{
    Lv2Urids urids;
    void* parent = const_cast<void*>(featureData(features, LV2_UI__parent));
    const auto* resize = static_cast<const LV2UI_Resize*>(featureData(features, LV2_UI__resize));
    if (!urids.map(static_cast<const LV2_URID_Map*>(featureData(features, LV2_URID__map))) || !parent || !write ||
        !widget)
        return nullptr;
    std::unique_ptr<Lv2Ui> ui(new Lv2Ui(urids, write, controller));
    if (const auto* touch = static_cast<const LV2UI_Touch*>(featureData(features, LV2_UI__touch));
        touch && touch->touch)
        ui->link.setTouch([touch](uint32_t port, bool grabbed) { touch->touch(touch->handle, port, grabbed); });
    Editor& editor = *ui->panel;
    if (!editor.open(parent) || !editor.getWindowBackend()) return nullptr;
    *widget = editor.getWindowBackend()->nativeWindow();
    ERect* rect = nullptr;
    if (resize && resize->ui_resize && editor.getRect(&rect) && rect)
        resize->ui_resize(resize->handle, rect->right - rect->left, rect->bottom - rect->top);
    ui->link.hello(); // the status follows through port_event
    return ui.release();
}

Lv2Ui::Lv2Ui(const Lv2Urids& urids, LV2UI_Write_Function write, LV2UI_Controller controller)
    : urids(urids),
      link(this->urids, [write, controller](uint32_t port, uint32_t size, uint32_t protocol,
                                            const void* data) { write(controller, port, size, protocol, data); }),
      panel(std::make_unique<Editor>(nullptr, &link))
{}

Lv2Ui::~Lv2Ui()
{
    if (panel->isOpen()) panel->close();
}

void Lv2Ui::portEvent(uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
{
    if (!buffer) return;
    if (protocol == 0 && size == sizeof(float) && port < (uint32_t)kNumSoundParameters)
        link.portChanged(port, *static_cast<const float*>(buffer));
    else if (protocol == urids.atomEventTransfer && port == kNotifyOut && size >= sizeof(LV2_Atom) &&
             size >= sizeof(LV2_Atom) + static_cast<const LV2_Atom*>(buffer)->size)
        link.received(static_cast<const LV2_Atom*>(buffer));
}

int Lv2Ui::idle()
{
    panel->idle();
    return panel->isOpen() ? 0 : 1;
}

} // namespace tyx::lv2
