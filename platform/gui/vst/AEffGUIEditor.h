// The base of a bitmap editor: a fixed window rectangle, the frame that
// fills it, the window backend that shows it, and the services the
// controls use while they run their blocking mouse loops (doIdleStuff,
// beginEdit/endEdit to the host, getTicks). The glue between the toolkit
// and our VST 2.4 layer: the frame's owner (FrameOwner) and the host's
// editor (AEffEditor) in one.
//
// effSetEditKnobMode sets the toolkit's process-wide knob mode (KnobMode.h).
//
// Scale: the panel is drawn at 100, 150 or 200 % (Scale.h). The scale in use
// is the user's choice when the settings hold one, else the host's hint,
// else the monitor's (Windows: the DPI the system gives the window, read at
// open and followed at idle when the window moves to another monitor),
// else the desktop's (X11: Xft.dpi, read at every open and at the first
// getRect), else 100. The user's choice is one settings value for
// every instance (keepScaleIn names the key), read when the editor is made
// and when it opens; chooseScale stores it. getRect answers the size at the
// scale in use at any time; a change while open rebuilds the panel at the
// new size and asks the host for it (audioMasterSizeWindow).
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

    // The settings value that holds the user's choice of scale (a number:
    // 100, 150 or 200), in the key that keepScaleIn names.
    static constexpr const char* kScaleValue = "panelscale";

    // The panel's size at the scale in use.
    bool getRect(ERect** r) override;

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

    // The scale in use, in percent (100, 150 or 200).
    int scale() const override { return current; }
    // Uses `percent` from now on (a value that is no scale is ignored):
    // getRect answers the new size at once; an open panel is rebuilt at it
    // (at the next idle when a click is being handled) and the host is asked
    // for the new size. The choices below call it when the scale they rule
    // changes; it stays through an open until what they rule changes there
    // (setFixedScale holds over them all).
    void setScale(int percent);
    // A host's hint (a factor, 1.0 = 100 %): used while the user has made no
    // choice. Anything that is not a positive finite number withdraws it.
    void setHostScale(double factor);
    // The desktop's hint (Xft.dpi / 96), used when the host gives none.
    void setDesktopScale(double factor);
    // A scale that the program showing the panel fixes (tyx70-render
    // --scale), over the user's stored choice and every hint, until the user
    // chooses in the menu or it is lifted (0). A value that is no scale is ignored.
    void setFixedScale(int percent);
    // The user's choice: stored in the settings for every instance, and used
    // here at once. False (and nothing changed) for a value that is no
    // scale; the choice still applies here when the settings cannot be written.
    bool chooseScale(int percent);
    // The user's choice as the settings hold it now, or 0 for none.
    int storedScale() const;
    // A right press on an empty part of the panel opens the menu of scales
    // ("100 %", "150 %", "200 %", the one in use checked) at the pointer;
    // an entry chosen is the user's choice (chooseScale). Presses on a
    // control stay the control's (and a host's).
    void onEmptyClick(CDrawContext* context, const CPoint& where, int32_t buttons) override;
    // The menu's entries, in the order of kScales.
    static constexpr const char* kScaleEntries[] = {"100 %", "150 %", "200 %"};

    // The backend that the frame opens its window with; the editor owns it.
    void setWindowBackend(std::unique_ptr<tyx::gui::WindowBackend> backend);
    tyx::gui::WindowBackend* getWindowBackend() const override { return backend.get(); }

protected:
    // The panel's size at 100 %, and the settings key of the user's choice
    // of scale (read here at once); a derived editor sets both in its
    // constructor.
    void setUnscaledSize(int32_t width, int32_t height);
    void keepScaleIn(const char* settingsKey);
    // open() at the scale in use, reading neither the settings nor the
    // system's scales (a window of the editor's own for a picture, whose
    // backend knows no desktop).
    bool openAtScale(void* parentWindow);

    CFrame* frame = nullptr;

private:
    void idleHost();
    // The scale the choices and hints rule now.
    int resolveScale() const;
    void applyScale() { setScale(resolveScale()); }
    // Builds an open panel anew at the scale in use.
    void rebuild();
    // The desktop's and the monitor's scale from the backend, as they are now.
    void readSystemScales(void* parent);
    // audioMasterSizeWindow with the size at the scale in use.
    void askHostForSize();

    ERect rect{0, 0, 0, 0};
    int32_t unscaledWidth = 0;
    int32_t unscaledHeight = 0;
    int current = 100;
    int fixedScale = 0;   // 0: none
    int userScale = 0;    // 0: none stored
    int hostScale = 0;    // 0: no hint
    int monitorScale = 0; // 0: the system tells none
    int desktopScale = 0;
    bool desktopAsked = false; // readSystemScales has run at least once
    bool rebuilding = false;   // open() is rebuilding at a new scale, not opening afresh
    const char* scaleKey = nullptr;
    bool rebuildPending = false;

    std::unique_ptr<tyx::gui::WindowBackend> backend;
    uint32_t lastIdleStuff = 0; // tick of the last idle run by doIdleStuff
    bool inputAlive = true;
};
