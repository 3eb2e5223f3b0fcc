/*
 * Runs a file operation from inside a button press. The mouse handler reads the button state once,
 * shows the pressed value, passes that state to the operation and then waits for the release. The
 * operation and each idle call can close the editor, so the window is checked after both before
 * any member is used again.
 */
#include "CSaveLoadButton.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "CPresetSystemListener.h"
#include "PresetButtonValues.h"

CSaveLoadButton::CSaveLoadButton(const CRect& size, CPresetSystemListener* listener, int32_t tag,
                                 int32_t heightOfOneImage, CBitmap* background, const CPoint& offset,
                                 int32_t fileAction)
    : CKickButton(size, listener, tag, heightOfOneImage, background, offset),
      fileAction(fileAction),
      presetListener(listener)
{}

CSaveLoadButton::~CSaveLoadButton() = default;

void CSaveLoadButton::draw(CDrawContext* context)
{
    bounceValue();
    const int32_t k = static_cast<int32_t>(3.0f * value + 0.5f);
    drawBackgroundFrom(context, CPoint(offset.h, offset.v + k * heightOfOneImage));
    setDirty(false);
}

// Uses frame and presetListener untested; mouse() has already turned away a press without them.
void CSaveLoadButton::runFileAction(int32_t state)
{
    void* window = frame->getSystemWindow();
    switch (fileAction) {
    case 0: presetListener->loadBank(window); break;
    case 1: presetListener->saveBank(window); break;
    case 2: presetListener->loadPreset(window); break;
    case 3: presetListener->savePreset(window); break;
    case 4: presetListener->loadMidiSettingsFile(window); break;
    case 5: presetListener->saveMidiSettingsFile(window); break;
    case 6:
        // An exact match: with Shift held as well, the default bank is selected, not cleared.
        if (state == (kLButton | kControl))
            presetListener->clearDefaultBank(window);
        else
            presetListener->selectDefaultBank(window);
        break;
    default: break;
    }
}

void CSaveLoadButton::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    (void)where, (void)buttons;
    if (!mouseEnabled || !frame || !context || !presetListener) return;
    // Read before the operation starts, so letting go of Control while it runs does not change
    // which one was chosen.
    const int32_t state = context->getMouseButtons();
    if (!(state & kLButton)) return;
    setValue(pressedValue);
    beginEdit();
    runFileAction(state);
    if (isWindowClosed()) return; // the operation closed the editor (a host call)
    while (context->getMouseButtons() == kLButton) {
        const bool inputAlive = doIdleStuff();
        if (isWindowClosed()) return; // the editor was closed meanwhile
        // Without further input the button state could not change, and the loop would spin.
        if (!inputAlive) break;
    }
    endEdit();
    setValue(0.0f);
    setDirty(true);
}
