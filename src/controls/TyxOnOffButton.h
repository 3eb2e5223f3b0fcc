// The panel's two-state push button (Power, HiCut, FbInv, DlyInv, RptInf,
// Dlyx2). Its bitmap holds off in the top half and on in the bottom half;
// it reads as on when the two-step quantiser gives 1 (value 0.5 or more),
// like every switch parameter. A left click, whatever the modifiers, tells
// the listener the old value, then the centre of the other step (0.75 for
// on, 0.25 for off), between beginEdit and endEdit.
#pragma once

#include "COnOffButton.h"

class TyxOnOffButton : public COnOffButton {
public:
    TyxOnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background);
    ~TyxOnOffButton() override;

    void draw(CDrawContext* context) override;
    // The buttons argument is not used: the state is read from the context.
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;
};
