// The panel (the whole editor: knobs, switches, display and the preset
// strip) in a CLAP host's window. The editor is built for the VST 2.4
// layer, so it lives in a stand-in effect of its own whose host callback
// passes the panel's begin and end of a gesture to the plug-in; its values
// go to the core directly (EditorLink).
//
// Threads: the host's main thread only.
#pragma once

#include "AudioEffectX.h"
#include "ClapAbi.h"

#include <cstdint>

namespace tyx {
class EditorLink;
class PluginHost;
} // namespace tyx

namespace tyx::clap {

class ClapEditor : public AudioEffectX {
public:
    // The window system of this build: "x11" or "win32", embedded only.
    static const char* api();
    static bool supports(const char* api, bool floating);

    ClapEditor(PluginHost& notes, EditorLink& link);
    ~ClapEditor() override;

    uint32_t width() const;
    uint32_t height() const;
    // Opens the panel inside the host's window; false when it cannot.
    bool attach(const clap_window_t* window);
    bool attached() const;
    // Events, then a redraw of what changed.
    void idle();
    // The connection the panel's window events arrive on (X11), or -1.
    int eventFd() const;
    // Runs idle from a timer of the window system's own (Windows, whose
    // hosts rarely offer timers); false where there is none.
    bool runOwnTimer();

    // The stand-in plays nothing: the sound is the core's.
    void processReplacing(float**, float**, VstInt32) override {}

private:
    static VstIntPtr VSTCALLBACK master(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                        float opt);
    PluginHost& notes;
    uintptr_t ownTimer = 0;
};

} // namespace tyx::clap
