// The panel as an LV2 X11 UI: the effect's own editor, opened into the
// host's parent window (ui:parent), driven by the host's idle calls
// (ui:idleInterface), its size told through ui:resize.
//
// It needs the plug-in instance (instance-access): the panel is the VST
// editor, which works on the effect object directly, and its preset strip
// (program list and names, bank, preset and MIDI-settings files, learn and
// unlearn, the default bank) operates on the program store, which no set of
// ports or atom messages carries. Without instance-access there is no
// panel; the plug-in itself never needs its UI (hosts show their generic
// controls).
//
// The editor's edits reach the host as port writes (write_function); the
// host's port changes reach the effect through run, and the effect moves
// the editor's controls, so port_event has nothing to do.
//
// UI thread only.
#pragma once

#include "Lv2Plugin.h"

#include <lv2/ui/ui.h>

namespace tyx::lv2 {

class Lv2Ui : public AutomationListener {
public:
    // Null without instance-access or a parent window, or when the editor
    // cannot open a window (no display).
    static Lv2Ui* create(LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features);
    ~Lv2Ui() override;

    int idle(); // 0 while shown

    void parameterAutomated(int parameter, float value) override;

private:
    Lv2Ui(Lv2Plugin& plugin, LV2UI_Write_Function write, LV2UI_Controller controller);

    Lv2Plugin& plugin;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
};

} // namespace tyx::lv2
