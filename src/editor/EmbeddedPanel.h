// The whole panel (knobs, switches, display and the preset strip) inside a
// window its host gives it, for every face that is not VST 2.4 (CLAP, VST 3,
// the standalone program). The editor is built on the VST 2.4 layer, so it
// lives in a stand-in effect of its own whose host callback passes the
// panel's gestures and size requests to the plug-in (PluginHost); its values
// go to the plug-in directly (EditorLink). The stand-in plays nothing.
//
// Threads: the thread that owns the window (the host's main thread) only.
#pragma once

#include "AudioEffectX.h"

#include <cstdint>

namespace tyx {
class EditorLink;
class PluginHost;

class EmbeddedPanel : public AudioEffectX {
public:
    EmbeddedPanel(PluginHost& notes, EditorLink& link);
    ~EmbeddedPanel() override;

    // A host's scale for the panel (a factor, 1 = 100 %); it takes the
    // nearest of its scales unless the user chose one. False for a factor
    // that is not a positive number.
    bool setHostScale(double factor);
    // The panel's size in pixels now (at its scale).
    uint32_t width() const;
    uint32_t height() const;
    // Opens the panel inside `parent` (an X11 window id or an HWND); false
    // when it cannot (no display, a second open).
    bool attach(void* parent);
    bool attached() const;
    // Events, then a redraw of what changed.
    void idle();
    // The connection the panel's window events arrive on (X11), or -1, for
    // hosts whose run loop watches file descriptors.
    int eventFd() const;
    // Runs idle from a timer of the window system's own (Windows, whose
    // hosts rarely offer timers); false where there is none.
    bool runOwnTimer();

    void processReplacing(float**, float**, VstInt32) override {}

private:
    static VstIntPtr VSTCALLBACK master(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                        float opt);
    PluginHost& notes;
    uintptr_t ownTimer = 0;
};

} // namespace tyx
