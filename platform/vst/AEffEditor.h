// The base of a plug-in editor as the host sees it: a rectangle, open into
// the host's parent window, idle, close. The effect owns its editor.
#pragma once

#include "VstAbi.h"

class AudioEffect;

// A key press from the host (effEditKeyDown/KeyUp): index = character,
// value = virtual key, opt = modifier bits, in the VST 2.4 numbering.
struct VstKeyCode {
    VstInt32 character = 0;
    unsigned char virt = 0;
    unsigned char modifier = 0;
};

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    AudioEffect* getEffect() const { return effect; }

    // Whether this editor was built with a window system to show itself in:
    // the host is told there is an editor when it was, whether or not a
    // display is there right now (scanners often run without one), and
    // effEditOpen then fails cleanly where no window can be shown.
    virtual bool hasWindowSystem() const { return false; }
    // Whether a window can be shown now.
    virtual bool canOpen() const { return false; }
    virtual bool getRect(ERect** rect)
    {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* parentWindow)
    {
        systemWindow = parentWindow;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() const { return systemWindow != nullptr; }
    virtual void idle() {}
    // True when the key or the wheel turn was used.
    virtual bool onKeyDown(VstKeyCode& key) { return (void)key, false; }
    virtual bool onKeyUp(VstKeyCode& key) { return (void)key, false; }
    virtual bool onWheel(float distance) { return (void)distance, false; }
    virtual bool setKnobMode(VstInt32 mode) { return (void)mode, false; }

    // The effect tells its editor of every parameter change, so that the
    // matching control follows, on whatever thread made the change (a host's
    // audio thread, a MIDI controller): an editor only notes it there and
    // shows it on its own thread, and never locks, allocates or waits.
    virtual void setParameter(VstInt32 index, float value) { (void)index, (void)value; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
