// The panel as an LV2 X11 UI of its own binary: the editor, opened into the
// host's parent window (ui:parent), driven by the host's idle calls
// (ui:idleInterface), its size told through ui:resize where offered: at
// open and whenever its scale changes it.
//
// It needs no instance-access: the editor works on a Lv2RemoteLink, which
// follows the ports through port_event, writes them through write_function,
// and carries everything else (the strip's programs and names, the files'
// bytes, learn and unlearn, the display) as messages through the plug-in's
// control and notify ports. The file dialogs run here, in the UI's process.
// The editor lives in the embedded panel's stand-in effect, whose size
// requests and its controls' gestures come here (PluginHost) and go to the
// host as ui:resize and, through the link, ui:touch.
//
// Scale: the host's ui:scaleFactor option (opts:options at instantiate, or
// later through the options interface) is the panel's host scale.
//
// UI thread only.
#pragma once

#include "Lv2RemoteLink.h"
#include "Lv2Urids.h"
#include "PluginHost.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <memory>

namespace tyx {
class Editor;
class EmbeddedPanel;
} // namespace tyx

namespace tyx::lv2 {

class Lv2Ui : private PluginHost {
public:
    // Null without urid:map or a parent window, or when the editor cannot
    // open a window (no display).
    static Lv2Ui* create(LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features);
    ~Lv2Ui() override;
    Lv2Ui(const Lv2Ui&) = delete;
    Lv2Ui& operator=(const Lv2Ui&) = delete;

    void portEvent(uint32_t port, uint32_t size, uint32_t protocol, const void* buffer);
    int idle(); // 0 while shown
    // The options interface's set: the one the panel takes (ui:scaleFactor)
    // is applied; the answer says what was not (LV2_Options_Status bits).
    uint32_t setOptions(const LV2_Options_Option* options);

    // For tests: the panel and its link.
    Editor& editor();
    Lv2RemoteLink& remote() { return link; }

private:
    Lv2Ui(const Lv2Urids& urids, LV2UI_Write_Function write, LV2UI_Controller controller);

    // The scale factor an option holds, 0 when it is none or no usable one.
    double scaleFactorOf(const LV2_Options_Option& option) const;

    // PluginHost: a control's gesture is the host's ui:touch (through the
    // link), and the panel's size its ui:resize; values go through the link.
    void beginEdit(int index) override { link.beginEdit(index); }
    void performEdit(int, float) override {}
    void endEdit(int index) override { link.endEdit(index); }
    void displayChanged() override {}
    void sizeChanged(int width, int height) override;

    const Lv2Urids urids;
    Lv2RemoteLink link;
    std::unique_ptr<EmbeddedPanel> panel;
    const LV2UI_Resize* resize = nullptr;
};

} // namespace tyx::lv2
