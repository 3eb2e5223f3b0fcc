// The sideways slide switch (delay/clock mode): the toolkit switch, given
// the state read from the context instead of the buttons argument. A click
// on the left half of a two-position switch gives 0, on the right half 1;
// dragging across the middle switches live; Control + left click alone
// sets the default value 0.
#pragma once

#include "CHorizontalSwitch.h"

class TyxSwitch : public CHorizontalSwitch {
public:
    TyxSwitch(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps, int32_t heightOfOneImage,
              int32_t iMaxPositions, CBitmap* background, const CPoint& offset = CPoint());
    ~TyxSwitch() override;

    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;
};
