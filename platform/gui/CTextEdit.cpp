/*
 * Keeps two strings: the committed text and a working copy that exists for the length of an edit.
 * takeFocus fills the copy, onKeyDown changes it at the caret, and stopEditing either writes it
 * back through setText and notifies, or leaves the committed text alone. Text is UTF-8, and caret
 * is a byte index that must stay on a character boundary, so each move or removal steps over
 * continuation bytes.
 */
#include "CTextEdit.h"

#include "CDrawContext.h"
#include "CFrame.h"

#include <cstring>

namespace {

// Bytes of the form 10xxxxxx are the second and later bytes of a UTF-8 character; finding one
// means the position is inside a character.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The UTF-8 bytes of a code point; false for what cannot be typed.
bool encode(int32_t c, std::string& out)
{
    // Refuses control codes, DEL, surrogates and values beyond Unicode; negative numbers fall
    // under the first test.
    if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return false;
    if (c < 0x80) {
        out = std::string(1, static_cast<char>(c));
    } else if (c < 0x800) {
        // For example U+00E9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
        out = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        out = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
               static_cast<char>(0x80 | (c & 0x3F))};
    } else {
        out = {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
               static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    return true;
}

} // namespace

CTextEdit::CTextEdit(const CRect& size, CControlListener* listener, int32_t tag, const char* text, CBitmap* background,
                     int32_t style)
    : CParamDisplay(size, background, style)
{
    this->listener = listener;
    this->tag = tag;
    setText(text);
}

CTextEdit::~CTextEdit()
{
    if (frame && frame->getFocusView() == this) {
        // Cleared first so that a looseFocus call made while the focus changes returns at once
        // instead of notifying the listener from a destructor.
        editing = false; // nothing to commit to while going away
        frame->setFocusView(nullptr);
    }
}

void CTextEdit::setText(const char* newText)
{
    text = newText ? newText : "";
    if (text.size() > static_cast<size_t>(kMaxLength)) {
        size_t cut = kMaxLength;
        // text[cut] is the first byte to be dropped; if it continues a character, that character
        // straddles the limit. With 254 ASCII bytes and a two-byte character, cut goes from 255 to
        // 254 and the whole character is dropped.
        while (cut > 0 && isContinuation(text[cut]))
            --cut; // never half a character
        text.resize(cut);
    }
    setDirty(true);
}

void CTextEdit::getText(char* out) const
{
    if (!out) return;
    std::memcpy(out, text.c_str(), text.size() + 1);
}

void CTextEdit::draw(CDrawContext* context)
{
    if (!(style & kNoDrawStyle) && context) {
        const std::string& shown = editing ? editText : text;
        drawText(context, shown.c_str());
        if (editing) {
            context->setFont(font);
            // The caret is placed from the left edge of the whole string as aligned, plus the
            // width of the part before it: left 10 and a prefix of 24 pixels put it at x 34.
            const int32_t left = CDrawContext::textLeft(size, context->getStringWidth(shown.c_str()), horiAlign);
            const int32_t x = left + context->getStringWidth(shown.substr(0, caret).c_str());
            context->setFrameColor(fontColor);
            context->moveTo(CPoint(x, size.top + 1));
            context->lineTo(CPoint(x, size.bottom - 2));
        }
    }
    setDirty(false);
}

void CTextEdit::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    (void)where;
    if (!mouseEnabled) return;
    if (buttons == kReadButtons) buttons = context ? context->getMouseButtons() : 0;
    if (!(buttons & kLButton)) return;
    if (!editing) takeFocus();
}

void CTextEdit::takeFocus()
{
    if (editing) return;
    // Set before the frame is told, so a nested takeFocus does not start over and overwrite the
    // working copy.
    editing = true;
    editText = text;
    caret = editText.size();
    if (frame) frame->setFocusView(this);
    setDirty(true);
}

void CTextEdit::looseFocus() { stopEditing(true); }

void CTextEdit::cancelEditing() { stopEditing(false); }

void CTextEdit::stopEditing(bool commit)
{
    if (!editing) return;
    // Must precede the focus change: if that leads back to looseFocus, the nested call finds
    // editing false and returns. Otherwise Escape could end up committing, or Return could notify
    // twice.
    editing = false;
    if (frame && frame->getFocusView() == this) frame->setFocusView(nullptr);
    setDirty(true);
    if (commit) {
        setText(editText.c_str());
        notifyListener();
    }
}

int32_t CTextEdit::onKeyDown(CKeyCode& key)
{
    if (!editing) return kKeyNotHandled;
    switch (key.virt) {
    case kVKeyReturn:
    case kVKeyEnter: stopEditing(true); return kKeyHandled;
    case kVKeyEscape: stopEditing(false); return kKeyHandled;
    case kVKeyBack:
        if (caret > 0) {
            // Walks back to the lead byte so that a whole character is erased, not just its last
            // byte.
            size_t start = caret - 1;
            while (start > 0 && isContinuation(editText[start]))
                --start;
            editText.erase(start, caret - start);
            caret = start;
        }
        break;
    case kVKeyDelete:
        if (caret < editText.size()) {
            size_t end = caret + 1;
            while (end < editText.size() && isContinuation(editText[end]))
                ++end;
            editText.erase(caret, end - caret);
        }
        break;
    case kVKeyLeft:
        // The decrement is part of the test: from caret 2 behind a two-byte character it reads
        // byte 1, a continuation, then byte 0, the lead byte, and stops there.
        while (caret > 0 && isContinuation(editText[--caret])) {
        }
        break;
    case kVKeyRight:
        if (caret < editText.size())
            while (++caret < editText.size() && isContinuation(editText[caret])) {
            }
        break;
    case kVKeyHome: caret = 0; break;
    case kVKeyEnd: caret = editText.size(); break;
    default: {
        std::string bytes;
        // A space key may arrive without a character code, so one is supplied.
        const int32_t character = key.virt == kVKeySpace && key.character == 0 ? ' ' : key.character;
        // Keys that produce no text are reported as not handled, before the view is marked dirty.
        if (!encode(character, bytes)) return kKeyNotHandled;
        // A character that does not fit is dropped but the key still counts as handled. At 254
        // bytes a one-byte character is accepted and a two-byte one is not.
        if (editText.size() + bytes.size() <= static_cast<size_t>(kMaxLength)) {
            editText.insert(caret, bytes);
            caret += bytes.size();
        }
        break;
    }
    }
    setDirty(true);
    return kKeyHandled;
}

bool CTextEdit::isTypeOf(const char* className) const
{
    return (className && std::strcmp(className, "CTextEdit") == 0) || CParamDisplay::isTypeOf(className);
}
