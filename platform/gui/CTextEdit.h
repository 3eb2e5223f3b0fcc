// A text field edited in place. A left click starts editing (the frame
// sends it the keys and the window takes the keyboard): characters are
// inserted at the caret, Backspace and Delete remove, Left, Right, Home and
// End move the caret. Return commits the text and tells the listener;
// Escape restores the text from before and tells nobody; a click elsewhere
// commits as Return does.
#pragma once

#include "CParamDisplay.h"

#include <string>

class CTextEdit : public CParamDisplay {
public:
    static constexpr int32_t kMaxLength = kStringSize - 1; // characters (bytes)

    CTextEdit(const CRect& size, CControlListener* listener, int32_t tag, const char* text = nullptr,
              CBitmap* background = nullptr, int32_t style = 0);
    ~CTextEdit() override;

    void setText(const char* text); // cut to kMaxLength bytes; null = empty
    const char* getText() const { return text.c_str(); }
    void getText(char* out) const; // copies, terminator included; out holds kStringSize bytes

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;
    int32_t onKeyDown(CKeyCode& key) override;

    void takeFocus();     // start editing
    void looseFocus();    // commit and stop editing
    void cancelEditing(); // stop editing, keep the text from before, tell nobody
    bool isEditing() const { return editing; }
    const char* getEditText() const { return editText.c_str(); }

    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CTextEdit"; }

private:
    void stopEditing(bool commit);

    std::string text;
    std::string editText;
    size_t caret = 0; // byte index into editText
    bool editing = false;
};
