// The rotary knob of the main panel: a film-strip knob (one frame per
// hundredth of the range with 101 frames) whose drag is the accelerated
// drag. Control + left click alone sets the default value. In the
// circular mode (the editor's knob mode not linear, or Alt held with the
// linear mode) the value follows the pointer's angle around the centre, and
// a move across the gap between the two end positions leaves the value at
// the end it came from until the pointer returns. The wheel and the arrow
// keys are the film-strip knob's own.
#pragma once

#include "CAnimKnob.h"

class CAnimKnob2 : public CAnimKnob {
public:
    CAnimKnob2(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps, int32_t heightOfOneImage,
               CBitmap* background, const CPoint& offset = CPoint());
    ~CAnimKnob2() override;

    // The buttons argument is not used: the state is read from the context.
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;

private:
    static bool linearDrag(int32_t state);
    void circularDrag(CDrawContext& context, const CPoint& click);
    float valueAt(const CPoint& where) const; // where in frame coordinates
};
