/*
 * Hosts the editor in an effect object that plays nothing. The constructor creates the editor,
 * attach opens it in the host's window, and idle, called by the host or by the Windows timer,
 * keeps it running. Gestures and size requests come back through the static callback, which finds
 * its object from the effect and forwards them to notes, so notes must outlive the panel.
 */
#include "EmbeddedPanel.h"

#include "AEffGUIEditor.h"
#include "Editor.h"
#include "PluginHost.h"

#include <cmath>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <vector>
#endif

#if defined(TYX_EDITOR_X11)
#include "X11Backend.h"

#include <X11/Xlib.h>
#endif

namespace tyx {

EmbeddedPanel::EmbeddedPanel(PluginHost& n, EditorLink& link) : AudioEffectX(&EmbeddedPanel::master, 1, 0), notes(n)
{
    setEditor(new Editor(this, &link));
}

#if defined(_WIN32)
namespace {
// The editors whose own timer runs, for the timer's callback to find.
std::vector<EmbeddedPanel*>& timed()
{
    static std::vector<EmbeddedPanel*> list;
    return list;
}
} // namespace
#endif

EmbeddedPanel::~EmbeddedPanel()
{
#if defined(_WIN32)
    if (ownTimer) {
        KillTimer(nullptr, ownTimer);
        auto& list = timed();
        // After an erase the next entry moves into slot i, so i steps back; at 0 it wraps and the
        // loop's ++i brings it to 0 again.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == this) list.erase(list.begin() + (long)i--);
    }
#endif
    // Closed here because master's dynamic_cast stops finding this object once the destructor body
    // is done.
    if (editor) editor->close();
}

bool EmbeddedPanel::runOwnTimer()
{
#if defined(_WIN32)
    if (ownTimer) return true;
    // A timer without a window gets a new id from the system and its callback carries no user
    // pointer, so the panel is looked up by id. It fires only while this thread dispatches
    // messages.
    ownTimer = SetTimer(nullptr, 0, AEffGUIEditor::kIdleInterval, [](HWND, UINT, UINT_PTR id, DWORD) {
        for (EmbeddedPanel* e : timed())
            if (e->ownTimer == id) e->idle();
    });
    if (ownTimer) timed().push_back(this);
    return ownTimer != 0;
#else
    return false;
#endif
}

uint32_t EmbeddedPanel::width() const
{
    ERect* r = nullptr;
    return editor && editor->getRect(&r) && r ? static_cast<uint32_t>(r->right - r->left) : Editor::kWidth;
}

uint32_t EmbeddedPanel::height() const
{
    ERect* r = nullptr;
    return editor && editor->getRect(&r) && r ? static_cast<uint32_t>(r->bottom - r->top) : Editor::kHeight;
}

bool EmbeddedPanel::setHostScale(double factor)
{
    auto* panel = dynamic_cast<AEffGUIEditor*>(editor);
    // NaN would pass the <= 0 test alone, hence isfinite.
    if (!panel || !std::isfinite(factor) || factor <= 0.0) return false;
    panel->setHostScale(factor);
    return true;
}

bool EmbeddedPanel::attach(void* parent)
{
    if (!parent || !editor || attached()) return false;
    return editor->open(parent);
}

bool EmbeddedPanel::attached() const { return editor && editor->isOpen(); }

void EmbeddedPanel::idle()
{
    // The timer may run before attach; ticks then do nothing.
    if (attached()) editor->idle();
}

int EmbeddedPanel::eventFd() const
{
#if defined(TYX_EDITOR_X11)
    auto* panel = dynamic_cast<AEffGUIEditor*>(editor);
    auto* x11 = panel ? dynamic_cast<gui::X11Backend*>(panel->getWindowBackend()) : nullptr;
    if (attached() && x11 && x11->connection()) return ConnectionNumber(x11->connection());
#endif
    return -1;
}

// The panel's calls to its host: the gestures and a new size go to the
// plug-in; the rest (idle, time) these hosts have no use for.
VstIntPtr VSTCALLBACK EmbeddedPanel::master(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*,
                                            float)
{
    auto* self = effect ? dynamic_cast<EmbeddedPanel*>(static_cast<AudioEffect*>(effect->object)) : nullptr;
    // While the base class is being constructed the cast fails, yet the version query still needs
    // its answer.
    if (!self) return opcode == audioMasterVersion ? 2400 : 0;
    switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterBeginEdit: self->notes.beginEdit(index); return 1;
    case audioMasterEndEdit: self->notes.endEdit(index); return 1;
    // For this opcode index carries the width and value the height.
    case audioMasterSizeWindow: self->notes.sizeChanged(index, static_cast<int>(value)); return 1;
    default: return 0;
    }
}

} // namespace tyx
