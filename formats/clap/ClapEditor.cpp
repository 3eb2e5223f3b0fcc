#include "ClapEditor.h"

#include "AEffGUIEditor.h"
#include "Editor.h"
#include "PluginHost.h"

#include <cstring>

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

namespace tyx::clap {

const char* ClapEditor::api()
{
#if defined(_WIN32)
    return CLAP_WINDOW_API_WIN32;
#else
    return CLAP_WINDOW_API_X11;
#endif
}

bool ClapEditor::supports(const char* which, bool floating) { return which && !floating && !std::strcmp(which, api()); }

ClapEditor::ClapEditor(PluginHost& n, EditorLink& link) : AudioEffectX(&ClapEditor::master, 1, 0), notes(n)
{
    setEditor(new Editor(this, &link));
}

#if defined(_WIN32)
namespace {
// The editors whose own timer runs, for the timer's callback to find.
std::vector<ClapEditor*>& timed()
{
    static std::vector<ClapEditor*> list;
    return list;
}
} // namespace
#endif

ClapEditor::~ClapEditor()
{
#if defined(_WIN32)
    if (ownTimer) {
        KillTimer(nullptr, ownTimer);
        auto& list = timed();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == this) list.erase(list.begin() + (long)i--);
    }
#endif
    if (editor) editor->close();
}

bool ClapEditor::runOwnTimer()
{
#if defined(_WIN32)
    if (ownTimer) return true;
    ownTimer = SetTimer(nullptr, 0, AEffGUIEditor::kIdleInterval, [](HWND, UINT, UINT_PTR id, DWORD) {
        for (ClapEditor* e : timed())
            if (e->ownTimer == id) e->idle();
    });
    if (ownTimer) timed().push_back(this);
    return ownTimer != 0;
#else
    return false;
#endif
}

uint32_t ClapEditor::width() const { return Editor::kWidth; }
uint32_t ClapEditor::height() const { return Editor::kHeight; }

bool ClapEditor::attach(const clap_window_t* window)
{
    if (!window || !supports(window->api, false) || !editor) return false;
#if defined(_WIN32)
    void* parent = window->win32;
#else
    void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(window->x11));
#endif
    if (!parent) return false;
    return editor->open(parent);
}

bool ClapEditor::attached() const { return editor && editor->isOpen(); }

void ClapEditor::idle()
{
    if (attached()) editor->idle();
}

int ClapEditor::eventFd() const
{
#if defined(TYX_EDITOR_X11)
    auto* panel = dynamic_cast<AEffGUIEditor*>(editor);
    auto* x11 = panel ? dynamic_cast<gui::X11Backend*>(panel->getWindowBackend()) : nullptr;
    if (attached() && x11 && x11->connection()) return ConnectionNumber(x11->connection());
#endif
    return -1;
}

// The panel's calls to its host: the gestures go to the plug-in; the rest
// (idle, time, window size) a CLAP host has no use for.
VstIntPtr VSTCALLBACK ClapEditor::master(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float)
{
    auto* self = effect ? dynamic_cast<ClapEditor*>(static_cast<AudioEffect*>(effect->object)) : nullptr;
    if (!self) return opcode == audioMasterVersion ? 2400 : 0;
    switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterBeginEdit: self->notes.beginEdit(index); return 1;
    case audioMasterEndEdit: self->notes.endEdit(index); return 1;
    default: return 0;
    }
}

} // namespace tyx::clap
