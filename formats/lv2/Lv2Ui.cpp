/*
 * Builds the panel inside the host's window and carries events between the two. create checks the
 * features, builds the object, attaches the panel and only then asks for the plug-in's status.
 * After that the host drives it: portEvent feeds the link, idle runs the panel, and setOptions
 * changes the scale. What the panel changes goes out through the link and the host's write
 * function.
 */
#include "Lv2Ui.h"

#include "Editor.h"
#include "EmbeddedPanel.h"
#include "Lv2Feature.h"
#include "Lv2PortMap.h"

#include <lv2/atom/atom.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tyx::lv2 {

Lv2Ui* Lv2Ui::create(LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                     const LV2_Feature* const* features)
{
    Lv2Urids urids;
    void* parent = const_cast<void*>(featureData(features, LV2_UI__parent));
    if (!urids.map(static_cast<const LV2_URID_Map*>(featureData(features, LV2_URID__map))) || !parent || !write ||
        !widget)
        return nullptr;
    // Owned here until release, so that the early return below destroys the half-opened UI. The
    // caller owns the result.
    std::unique_ptr<Lv2Ui> ui(new Lv2Ui(urids, write, controller));
    // The host's touch structure is kept by pointer, as resize is below, so both must outlive the
    // UI.
    if (const auto* touch = static_cast<const LV2UI_Touch*>(featureData(features, LV2_UI__touch));
        touch && touch->touch)
        ui->link.setTouch([touch](uint32_t port, bool grabbed) { touch->touch(touch->handle, port, grabbed); });
    // The host's scale first, so that the window opens at its size.
    if (const auto* options = static_cast<const LV2_Options_Option*>(featureData(features, LV2_OPTIONS__options)))
        ui->setOptions(options);
    if (!ui->panel->attach(parent) || !ui->editor().getWindowBackend()) return nullptr;
    *widget = ui->editor().getWindowBackend()->nativeWindow();
    // From now on every new size is told; this one, the first, too.
    const auto* resize = static_cast<const LV2UI_Resize*>(featureData(features, LV2_UI__resize));
    // Set after attach: sizes reported while the panel opens find a null pointer and go nowhere.
    if (resize && resize->ui_resize) ui->resize = resize;
    ui->sizeChanged(static_cast<int>(ui->panel->width()), static_cast<int>(ui->panel->height()));
    ui->link.hello(); // the status follows through port_event
    return ui.release();
}

// The link keeps a reference to the Lv2Urids, so it gets the member copy, not create's local. The
// members' order matters: urids before link, link before panel, and on destruction the panel goes
// first, while its link still exists.
Lv2Ui::Lv2Ui(const Lv2Urids& urids, LV2UI_Write_Function write, LV2UI_Controller controller)
    : urids(urids),
      link(this->urids, [write, controller](uint32_t port, uint32_t size, uint32_t protocol,
                                            const void* data) { write(controller, port, size, protocol, data); }),
      panel(std::make_unique<EmbeddedPanel>(static_cast<PluginHost&>(*this), link))
{}

Lv2Ui::~Lv2Ui() = default; // the panel closes its window

Editor& Lv2Ui::editor() { return *static_cast<Editor*>(panel->getEditor()); }

void Lv2Ui::sizeChanged(int width, int height)
{
    if (resize && width > 0 && height > 0) resize->ui_resize(resize->handle, width, height);
}

// A float as the option's type says it, from a value of exactly that size.
double Lv2Ui::scaleFactorOf(const LV2_Options_Option& option) const
{
    // Copied out: a host's value need not be aligned.
    double factor = 0.0;
    if (option.type == urids.atomFloat && option.size == sizeof(float)) {
        float value = 0.0f;
        std::memcpy(&value, option.value, sizeof value);
        factor = value;
    } else if (option.type == urids.atomDouble && option.size == sizeof(double)) {
        std::memcpy(&factor, option.value, sizeof factor);
    }
    return std::isfinite(factor) && factor > 0.0 ? factor : 0.0;
}

uint32_t Lv2Ui::setOptions(const LV2_Options_Option* options)
{
    uint32_t status = LV2_OPTIONS_SUCCESS;
    // The list ends at an entry with key 0; a null list is taken as empty.
    for (const LV2_Options_Option* option = options; option && option->key; ++option) {
        if (option->key != urids.uiScaleFactor) continue; // not the panel's: left alone
        const double factor = option->value ? scaleFactorOf(*option) : 0.0;
        if (!panel->setHostScale(factor)) status |= LV2_OPTIONS_ERR_BAD_VALUE;
    }
    return status;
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
    // Nonzero tells the host that the UI is closed.
    return panel->attached() ? 0 : 1;
}

} // namespace tyx::lv2
