// The preset strip's file buttons: a momentary button of three frames (as
// CPSKickButton draws them) that runs one of the preset system's file
// operations itself instead of telling its listener. The operation runs
// while the button shows its pressed frame, with the frame's window as the
// owner of its dialog; the press then lasts while the state is exactly the
// left button alone and ends at 0.
//
// File actions: 0 loadBank, 1 saveBank, 2 loadPreset, 3 savePreset,
// 4 loadMidiSettingsFile, 5 saveMidiSettingsFile, 6 selectDefaultBank (or
// clearDefaultBank with exactly the left button and Control held); any
// other does nothing.
#pragma once

#include "CKickButton.h"

class CPresetSystemListener;

class CSaveLoadButton : public CKickButton {
public:
    CSaveLoadButton(const CRect& size, CPresetSystemListener* listener, int32_t tag, int32_t heightOfOneImage,
                    CBitmap* background, const CPoint& offset, int32_t fileAction);
    ~CSaveLoadButton() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;

    int32_t getFileAction() const { return fileAction; }

private:
    void runFileAction(int32_t state);

    int32_t fileAction;
    CPresetSystemListener* presetListener;
};
