// A momentary step button: pressed while the left button is held on it
// (edges included), up otherwise, and always up (value 0) when the press
// ends. Every press, whichever button, also records how large a step it
// asks for: stepFactor 1, 10 with Shift, 100 with Control (Control wins),
// which the listener reads when the button tells it of a change.
#pragma once

#include "CKickButton.h"

class TyxKickButton : public CKickButton {
public:
    TyxKickButton(const CRect& size, CControlListener* listener, int32_t tag, int32_t heightOfOneImage,
                  CBitmap* background, const CPoint& offset = CPoint());
    ~TyxKickButton() override;

    // The buttons argument is not used: the state is read from the context.
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;

    float stepFactor = 1.0f; // 1, 10 or 100: chosen at the last press

private:
    bool holds(const CPoint& where) const; // edges included
};
