#include "AEffGUIEditor.h"

#include "AudioEffectX.h"
#include "CDrawContext.h"
#include "CButtonState.h"
#include "CFrame.h"
#include "COptionMenu.h"
#include "Platform.h"
#include "Scale.h"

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

bool AEffGUIEditor::getRect(ERect** r)
{
    // A host asks for the size before the first open: the desktop's
    // resolution is part of it. (Asked once; every open asks again.)
    if (!desktopAsked && !frame) {
        const int ruledBefore = resolveScale();
        readSystemScales(nullptr);
        if (current == ruledBefore) current = resolveScale();
    }
    rect = {0, 0, static_cast<int16_t>(tyx::gui::scaled(unscaledHeight, current)),
            static_cast<int16_t>(tyx::gui::scaled(unscaledWidth, current))};
    *r = &rect;
    return true;
}

void AEffGUIEditor::setUnscaledSize(int32_t width, int32_t height)
{
    unscaledWidth = width;
    unscaledHeight = height;
}

void AEffGUIEditor::keepScaleIn(const char* settingsKey)
{
    scaleKey = settingsKey;
    userScale = storedScale();
    applyScale();
}

int AEffGUIEditor::storedScale() const
{
    tyx::os::SettingsStore* store = tyx::os::platform().settings;
    if (!scaleKey || !store) return 0;
    std::unique_ptr<tyx::os::SettingsKey> key = store->openForRead(scaleKey);
    uint32_t percent = 0;
    if (!key || !key->readDword(kScaleValue, percent)) return 0;
    return percent <= 200 && tyx::gui::isScale(static_cast<int>(percent)) ? static_cast<int>(percent) : 0;
}

bool AEffGUIEditor::chooseScale(int percent)
{
    if (!tyx::gui::isScale(percent)) return false;
    userScale = percent;
    fixedScale = 0; // the user's hand over the command line
    if (tyx::os::SettingsStore* store = scaleKey ? tyx::os::platform().settings : nullptr) {
        std::unique_ptr<tyx::os::SettingsKey> key = store->openForWrite(scaleKey);
        if (!key) key = store->createForWrite(scaleKey);
        if (key) key->writeDword(kScaleValue, static_cast<uint32_t>(percent));
    }
    applyScale();
    return true;
}

void AEffGUIEditor::onEmptyClick(CDrawContext* context, const CPoint& where, int32_t buttons)
{
    if (!frame || !context || !(buttons & kRButton) || (buttons & kLButton)) return;
    auto* menu = new COptionMenu(CRect(where.h, where.v, where.h, where.v), nullptr, -1, nullptr, nullptr,
                                 kCheckStyle | kNoDrawStyle);
    int32_t current = 0;
    for (int32_t i = 0; i < 3; ++i) {
        menu->addEntry(kScaleEntries[i]);
        if (tyx::gui::kScales[i] == scale()) current = i;
    }
    menu->setCurrent(current);
    menu->attached(frame);
    const int32_t chosen = menu->popUp(context, buttons);
    menu->attached(nullptr);
    menu->forget();
    if (chosen >= 0) chooseScale(tyx::gui::kScales[chosen]);
}

void AEffGUIEditor::setHostScale(double factor)
{
    hostScale = tyx::gui::nearestScale(factor);
    applyScale();
}

void AEffGUIEditor::setDesktopScale(double factor)
{
    desktopScale = tyx::gui::nearestScale(factor);
    applyScale();
}

void AEffGUIEditor::setFixedScale(int percent)
{
    if (percent != 0 && !tyx::gui::isScale(percent)) return;
    fixedScale = percent;
    applyScale();
}

int AEffGUIEditor::resolveScale() const
{
    for (int percent : {fixedScale, userScale, hostScale, monitorScale, desktopScale})
        if (percent) return percent;
    return 100;
}

void AEffGUIEditor::setScale(int percent)
{
    if (!tyx::gui::isScale(percent) || percent == current) return;
    current = percent;
    if (!frame) return;
    if (frame->isDispatching())
        rebuildPending = true; // the frame is handing out an event: rebuilt at the next idle
    else
        rebuild();
}

void AEffGUIEditor::rebuild()
{
    rebuildPending = false;
    void* parent = systemWindow;
    if (!frame || !parent) return;
    rebuilding = true; // the hints stay as they are: this open only builds
    close();
    open(parent);
    rebuilding = false;
    askHostForSize();
}

bool AEffGUIEditor::openAtScale(void* parentWindow)
{
    rebuilding = true;
    const bool opened = open(parentWindow);
    rebuilding = false;
    return opened;
}

void AEffGUIEditor::askHostForSize()
{
    if (!effect) return;
    if (audioMasterCallback master = effect->getAudioMaster())
        master(effect->getAeffect(), audioMasterSizeWindow, tyx::gui::scaled(unscaledWidth, current),
               tyx::gui::scaled(unscaledHeight, current), nullptr, 0.0f);
}

bool AEffGUIEditor::open(void* parentWindow)
{
    systemWindow = parentWindow;
    if (!rebuilding) {
        // Another instance may have chosen since: its choice applies from
        // this open; so does a new resolution of the desktop or the monitor.
        // (A scale set directly with setScale stays.)
        const int ruledBefore = resolveScale();
        if (const int stored = storedScale(); stored) userScale = stored;
        readSystemScales(parentWindow);
        if (const int ruled = resolveScale(); current == ruledBefore && ruled != current) {
            current = ruled;
            askHostForSize();
        }
    }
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

// The desktop's resolution and the one the system gives a window in
// `parent`, as they are now (the user may have changed them since).
void AEffGUIEditor::readSystemScales(void* parent)
{
    desktopAsked = true;
    if (!backend) return;
    desktopScale = tyx::gui::nearestScale(backend->desktopScale());
    if (parent) monitorScale = tyx::gui::nearestScale(backend->childScale(parent));
}

void AEffGUIEditor::idle()
{
    // The window moved to a monitor of another resolution (Windows).
    if (frame && backend && !rebuildPending) {
        const int monitor = tyx::gui::nearestScale(backend->windowScale());
        if (monitor && monitor != monitorScale) {
            monitorScale = monitor;
            applyScale();
        }
    }
    if (rebuildPending && frame && !frame->isDispatching()) rebuild();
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
