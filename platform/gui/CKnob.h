// A rotary control. The pointer turns clockwise from the start angle
// (225 degrees, lower left, angles counter-clockwise from the right) through
// the top to the lower right: 270 degrees of travel, a 90 degree gap at the
// bottom. valueFromPoint maps a point to the value of that angle; points in
// the gap go to the nearer end.
//
// Wheel: distance x wheel increment (a tenth with Shift). Keys: up and right
// add one wheel increment, down and left subtract one (a tenth with Shift).
// Both bound the value and, if it changed, tell the listener between
// beginEdit and endEdit.
#pragma once

#include "CColor.h"
#include "CControl.h"

class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background, CBitmap* handle,
          const CPoint& offset = CPoint());
    ~CKnob() override;

    void draw(CDrawContext* context) override;
    // Control + left click: the default value. Otherwise a drag: circular
    // (the value follows the angle) in kCircularMode, else linear (200 pixels
    // of vertical travel for the range, ten times finer with Shift); Alt
    // selects the other mode.
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    using CView::onWheel;
    int32_t onKeyDown(CKeyCode& key) override;

    // `point` relative to the control's top-left corner.
    virtual float valueFromPoint(const CPoint& point) const;

    void setStartAngle(float radians) { startAngle = radians; }
    float getStartAngle() const { return startAngle; }
    void setRangeAngle(float radians) { rangeAngle = radians; }
    float getRangeAngle() const { return rangeAngle; }
    void setHandleColor(const CColor& color) { handleColor = color; }

    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CKnob"; }

protected:
    // Adds `step` to the value, bounds it and tells the listener if it changed.
    void stepValue(float step);

    CBitmap* handle;
    CPoint offset;
    float startAngle; // radians
    float rangeAngle; // radians, negative = clockwise
    CColor handleColor = kWhiteCColor;
};
