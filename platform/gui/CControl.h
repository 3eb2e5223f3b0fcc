// A view with a value between a minimum and a maximum that tells its
// listener when the user changes it. New controls: value 0, minimum 0,
// maximum 1, default value 0.5, wheel increment 0.1.
//
// isDirty is true while the value differs from the value last drawn or
// the view was marked dirty; setDirty(false), which every draw ends with,
// records the drawn value.
//
// Threads: all of it belongs to the user-interface thread, the value too. A
// draw reads the value to pick its picture and setDirty(false) reads it
// again to record what was drawn, so a value stored by another thread in
// between would count as drawn although it never was. An editor hands
// values from other threads over and sets them at its idle.
#pragma once

#include "CControlListener.h"
#include "CView.h"

#include <cstdint>

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, int32_t tag = 0, CBitmap* background = nullptr);

    // Not bounded: bounceValue does that.
    virtual void setValue(float value) { this->value = value; }
    virtual float getValue() const { return value; }
    virtual void setMin(float value) { minValue = value; }
    virtual float getMin() const { return minValue; }
    virtual void setMax(float value) { maxValue = value; }
    virtual float getMax() const { return maxValue; }
    virtual void setDefaultValue(float value) { defaultValue = value; }
    virtual float getDefaultValue() const { return defaultValue; }
    virtual void setWheelInc(float increment) { wheelInc = increment; }
    virtual float getWheelInc() const { return wheelInc; }
    float getOldValue() const { return oldValue; }

    void setTag(int32_t tag) { this->tag = tag; }
    int32_t getTag() const { return tag; }
    void setListener(CControlListener* listener) { this->listener = listener; }
    CControlListener* getListener() const { return listener; }

    // Limits the value to minimum..maximum.
    virtual void bounceValue();

    void setDirty(bool dirty = true) override;
    bool isDirty() const override;

    // Tell the host, through the editor, that the user starts or ends a
    // gesture on the parameter of this control's tag.
    virtual void beginEdit();
    virtual void endEdit();

    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CControl"; }

protected:
    // Tells the listener, if there is one.
    void notifyListener();
    // One round of a blocking mouse loop (the editor's doIdleStuff); false
    // once no more input will come (the loop should stop waiting).
    bool doIdleStuff();

    CControlListener* listener;
    int32_t tag;
    float value = 0.0f;
    float oldValue = 0.0f; // the value last drawn
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.5f;
    float wheelInc = 0.1f;
};
