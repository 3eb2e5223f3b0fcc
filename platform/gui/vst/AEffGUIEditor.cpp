#include "AEffGUIEditor.h"

#include "AudioEffectX.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "Platform.h"

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {}

AEffGUIEditor::~AEffGUIEditor()
{
    if (frame) {
        frame->close();
        frame->forget();
        frame = nullptr;
    }
}

bool AEffGUIEditor::canOpen() const { return backend && backend->canOpen(); }

bool AEffGUIEditor::open(void* parentWindow)
{
    systemWindow = parentWindow;
    inputAlive = true;
    lastIdleStuff = getTicks();
    return true;
}

void AEffGUIEditor::close()
{
    if (frame) {
        frame->close(); // the window goes now, even if a mouse loop still holds the frame
        frame->forget();
        frame = nullptr;
    }
    systemWindow = nullptr;
}

void AEffGUIEditor::idle()
{
    if (frame) frame->idle();
}

// A press that the window has as a message of its own counts as used here:
// the window's copy is the one handled.
bool AEffGUIEditor::onKeyDown(CKeyCode& key)
{
    if (!frame) return false;
    if (backend && !backend->acceptHostKey(key, true)) return true;
    return frame->onKeyDown(key) == kKeyHandled;
}

bool AEffGUIEditor::onKeyUp(CKeyCode& key)
{
    if (!frame) return false;
    if (backend && !backend->acceptHostKey(key, false)) return true;
    return frame->onKeyUp(key) == kKeyHandled;
}

bool AEffGUIEditor::onWheel(float distance)
{
    if (!frame) return false;
    CDrawContext* context = frame->createDrawContext();
    CPoint where;
    context->getMouseLocation(where);
    const bool used = frame->onWheel(context, where, distance);
    context->forget();
    return used;
}

bool AEffGUIEditor::setKnobMode(VstInt32 mode)
{
    tyx::gui::KnobMode::set(mode);
    return true;
}

int32_t AEffGUIEditor::getKnobMode() { return tyx::gui::KnobMode::get(); }

void AEffGUIEditor::beginEdit(VstInt32 index)
{
    if (auto* host = dynamic_cast<AudioEffectX*>(effect)) host->beginEdit(index);
}

void AEffGUIEditor::endEdit(VstInt32 index)
{
    if (auto* host = dynamic_cast<AudioEffectX*>(effect)) host->endEdit(index);
}

void AEffGUIEditor::doIdleStuff()
{
    const uint32_t now = getTicks();
    if (now - lastIdleStuff >= kIdleInterval) {
        lastIdleStuff = now;
        idle();     // the derived editor's idle: display, meters, redraw
        idleHost(); // the host may close the editor in there
        if (!frame) {
            inputAlive = false;
            return;
        }
        if (backend) inputAlive = backend->pause(0);
    } else if (backend) {
        inputAlive = backend->pause(kLoopSleep);
    }
}

void AEffGUIEditor::idleHost()
{
    // Lets a host that waits for its own window messages run them while a
    // control holds the user-interface thread in its mouse loop.
    if (!effect) return;
    if (audioMasterCallback master = effect->getAudioMaster())
        master(effect->getAeffect(), audioMasterIdle, 0, 0, nullptr, 0.0f);
}

uint32_t AEffGUIEditor::getTicks() const
{
    tyx::os::Ticks* ticks = tyx::os::platform().ticks;
    return ticks ? ticks->milliseconds() : 0;
}

void AEffGUIEditor::setWindowBackend(std::unique_ptr<tyx::gui::WindowBackend> newBackend)
{
    if (frame) { // the frame's window belongs to the old backend
        frame->close();
        frame->forget();
        frame = nullptr;
    }
    backend = std::move(newBackend);
}
