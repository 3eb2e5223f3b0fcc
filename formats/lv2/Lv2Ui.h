// The panel as an LV2 X11 UI of its own binary: the editor, opened into the
// host's parent window (ui:parent), driven by the host's idle calls
// (ui:idleInterface), its size told through ui:resize where offered.
//
// It needs no instance-access: the editor works on a Lv2RemoteLink, which
// follows the ports through port_event, writes them through write_function,
// and carries everything else (the strip's programs and names, the files'
// bytes, learn and unlearn, the display) as messages through the plug-in's
// control and notify ports. The file dialogs run here, in the UI's process.
//
// UI thread only.
#pragma once

#include "Lv2RemoteLink.h"
#include "Lv2Urids.h"

#include <lv2/ui/ui.h>

#include <memory>

namespace tyx {
class Editor;
}

namespace tyx::lv2 {

class Lv2Ui {
public:
    // Null without urid:map or a parent window, or when the editor cannot
    // open a window (no display).
    static Lv2Ui* create(LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features);
    ~Lv2Ui();
    Lv2Ui(const Lv2Ui&) = delete;
    Lv2Ui& operator=(const Lv2Ui&) = delete;

    void portEvent(uint32_t port, uint32_t size, uint32_t protocol, const void* buffer);
    int idle(); // 0 while shown

    // For tests: the panel and its link.
    Editor& editor() { return *panel; }
    Lv2RemoteLink& remote() { return link; }

private:
    Lv2Ui(const Lv2Urids& urids, LV2UI_Write_Function write, LV2UI_Controller controller);

    const Lv2Urids urids;
    Lv2RemoteLink link;
    std::unique_ptr<Editor> panel;
};

} // namespace tyx::lv2
