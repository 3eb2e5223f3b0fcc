// The base of a bitmap editor: a fixed window rectangle, the frame that
// fills it, the window backend that shows it, and the services the
// controls use while they run their blocking mouse loops (doIdleStuff,
// beginEdit/endEdit to the host, getTicks). The glue between the toolkit
// and our VST 2.4 layer: the frame's owner (FrameOwner) and the host's
// editor (AEffEditor) in one.
//
// effSetEditKnobMode sets the toolkit's process-wide knob mode (KnobMode.h).
#pragma once

#include "AEffEditor.h"
#include "CKeyCode.h"
#include "FrameOwner.h"
#include "KnobMode.h"
#include "WindowBackend.h"

#include <cstdint>
#include <memory>

class CFrame;

class AEffGUIEditor : public AEffEditor, public tyx::gui::FrameOwner {
public:
    // How often a mouse loop runs the editor's idle instead of sleeping
    // (kLoopSleep ms, FrameOwner).
    static constexpr uint32_t kIdleInterval = 20; // ms

    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    bool getRect(ERect** r) override
    {
        *r = &rect;
        return true;
    }

    // True with any backend: the editor can show itself where a display is.
    bool hasWindowSystem() const override { return backend != nullptr; }
    // True only with a backend that can show a window now.
    bool canOpen() const override;
    // Stores the parent window; the derived editor builds the frame.
    bool open(void* parentWindow) override;
    // Destroys the frame if the derived editor has not.
    void close() override;
    // The frame's idle: events, then redraw of what changed.
    void idle() override;

    virtual bool onKeyDown(CKeyCode& key);
    virtual bool onKeyUp(CKeyCode& key);
    bool onWheel(float distance) override;

    bool setKnobMode(VstInt32 mode) override;
    static int32_t getKnobMode();

    // A gesture on parameter `index` starts or ends (the host's begin/end edit).
    void beginEdit(VstInt32 index) override;
    void endEdit(VstInt32 index) override;

    // One round of a blocking mouse loop: usually sleeps kLoopSleep ms; at
    // least every kIdleInterval ms runs idle() instead and gives the host its
    // idle call (audioMasterIdle), so the display keeps moving and the host
    // stays alive.
    void doIdleStuff() override;
    // False once the backend said that no more input will come (its last
    // pause); loops that wait for a click stop then.
    bool isInputAlive() const override { return inputAlive; }

    // Milliseconds since some start (the platform's Ticks service).
    uint32_t getTicks() const;

    CFrame* getFrame() const { return frame; }

    // The backend that the frame opens its window with; the editor owns it.
    void setWindowBackend(std::unique_ptr<tyx::gui::WindowBackend> backend);
    tyx::gui::WindowBackend* getWindowBackend() const override { return backend.get(); }

protected:
    ERect rect{0, 0, 0, 0};
    CFrame* frame = nullptr;

private:
    void idleHost();

    std::unique_ptr<tyx::gui::WindowBackend> backend;
    uint32_t lastIdleStuff = 0; // tick of the last idle run by doIdleStuff
    bool inputAlive = true;
};
