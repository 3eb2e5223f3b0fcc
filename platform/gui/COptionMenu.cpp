/*
 * Keeps a list of strings with one current entry, whose index is held in the control's float
 * value, and lets the user pick another from a pop-up. A left click goes from mouse to runPopup,
 * which lays the list out with popupRect, opens the backend's window and polls the pointer in a
 * loop of its own until an entry is chosen or the menu is dismissed. entryAt and drawPopup share
 * one column layout, so what is highlighted is what gets chosen. Only mouse stores the choice and
 * tells the listener; popUp just returns the index.
 */
#include "COptionMenu.h"

#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "FontRenderer.h"
#include "WindowBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kCheckColumn = 14; // pixels left of the text, where the check mark goes
constexpr int32_t kTextPadding = 6;  // pixels right of the text
constexpr CColor kMenuBack{236, 236, 232, 255};
constexpr CColor kMenuBorder{96, 96, 92, 255};
constexpr CColor kMenuText{0, 0, 0, 255};
constexpr CColor kHighlightBack{51, 102, 204, 255};
constexpr CColor kHighlightText{255, 255, 255, 255};
} // namespace

COptionMenu::COptionMenu(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                         CBitmap* bgWhenClick, int32_t style)
    : CParamDisplay(size, background, style), bgWhenClick(bgWhenClick)
{
    // Set here because the CParamDisplay constructor takes neither the listener nor the tag.
    this->listener = listener;
    this->tag = tag;
    // This reference lasts as long as the menu; the destructor gives it back.
    if (bgWhenClick) bgWhenClick->remember();
}

COptionMenu::~COptionMenu()
{
    if (bgWhenClick) bgWhenClick->forget();
}

bool COptionMenu::addEntry(const char* text, int32_t index)
{
    const std::string entry = text ? text : "";
    // Any index outside the list appends, which covers the default of -1 and an index equal to the
    // count.
    if (index < 0 || index >= getNbEntries())
        entries.push_back(entry);
    else
        entries.insert(entries.begin() + index, entry);
    setDirty(true);
    return true;
}

bool COptionMenu::setEntry(int32_t index, const char* text)
{
    if (index < 0 || index >= getNbEntries()) return false;
    entries[index] = text ? text : "";
    setDirty(true);
    return true;
}

const char* COptionMenu::getEntry(int32_t index) const
{
    // The pointer leads into the stored string, so it holds only until the entries are next
    // changed.
    return index >= 0 && index < getNbEntries() ? entries[index].c_str() : nullptr;
}

bool COptionMenu::getEntry(int32_t index, char* text) const
{
    const char* entry = getEntry(index);
    if (!entry || !text) return false;
    std::strncpy(text, entry, kStringSize - 1);
    // strncpy writes no terminator when the entry has 255 bytes or more, so the last byte is set
    // by hand.
    text[kStringSize - 1] = 0;
    return true;
}

bool COptionMenu::removeEntry(int32_t index)
{
    if (index < 0 || index >= getNbEntries()) return false;
    entries.erase(entries.begin() + index);
    setDirty(true);
    return true;
}

void COptionMenu::removeAllEntry()
{
    entries.clear();
    value = 0.0f;
    setDirty(true);
}

bool COptionMenu::setCurrent(int32_t index)
{
    if (index < 0 || index >= getNbEntries()) return false;
    // Neither marks the view dirty nor tells the listener; mouse does both after calling this.
    value = static_cast<float>(index);
    return true;
}

int32_t COptionMenu::getCurrent(char* text) const
{
    // Must come before the clamp below, whose upper bound would be -1 for an empty list.
    if (entries.empty()) {
        if (text) text[0] = 0;
        return -1;
    }
    // The value can lie outside the list after setValue or removeEntry. With 3 entries, 2.6 rounds
    // to 3 and is cut to 2.
    const int32_t current = std::clamp(static_cast<int32_t>(std::lround(value)), 0, getNbEntries() - 1);
    if (text) getEntry(current, text);
    return current;
}

void COptionMenu::setValue(float v) { value = v; }

void COptionMenu::draw(CDrawContext* context)
{
    if (!(style & kNoDrawStyle)) {
        const char* current = getEntry(getCurrent());
        drawText(context, current ? current : "");
    }
    setDirty(false);
}

CRect COptionMenu::popupRect(CDrawContext* context) const
{
    int32_t widest = 60;
    if (context) {
        const CFont font = context->getFont();
        context->setFont(kPopupFont);
        for (const auto& entry : entries)
            widest = std::max(widest, context->getStringWidth(entry.c_str()));
        // The context belongs to the caller, so its font is put back after measuring.
        context->setFont(font);
    }
    // entryAt and drawPopup divide and place by this width, so popupRect has to run before either
    // of them.
    columnWidth = kCheckColumn + widest + kTextPadding;
    const int32_t count = std::max(getNbEntries(), 1);
    const int32_t rows = std::min(count, itemsPerColumn);
    // Rounded up: 25 entries at 10 per column give (25 + 9) / 10 = 3 columns, and the pop-up is 10
    // x 14 + 2 = 142 pixels high.
    const int32_t columns = (count + itemsPerColumn - 1) / itemsPerColumn;
    // One pixel of border all round.
    return CRect(size.left, size.bottom, size.left + columns * columnWidth + 2, size.bottom + rows * kItemHeight + 2);
}

int32_t COptionMenu::entryAt(const CRect& popup, const CPoint& where) const
{
    if (!popup.pointInside(where) || columnWidth <= 0) return -1;
    const int32_t x = where.h - popup.left - 1, y = where.v - popup.top - 1;
    // On the left or top border x or y is -1, which integer division would turn into column or row
    // 0.
    if (x < 0 || y < 0) return -1;
    const int32_t column = x / columnWidth, row = y / kItemHeight;
    // The bottom border lies one row past a full column. With 10 per column, y = 140 gives row 10,
    // which would otherwise count as the first entry of the next column.
    if (row >= itemsPerColumn) return -1;
    const int32_t index = column * itemsPerColumn + row;
    return index < getNbEntries() ? index : -1;
}

void COptionMenu::drawPopup(CDrawContext* frameContext, const CRect& popup, int32_t highlighted,
                            tyx::gui::RgbaSurface& picture) const
{
    // Draws into the picture with the pop-up's corner as origin, borrowing the frame's font
    // renderer and scale so that the text matches the widths measured in popupRect.
    CDrawContext context(&picture, frameContext ? frameContext->getFontRenderer() : nullptr, nullptr);
    context.setScale(frameContext ? frameContext->getScale() : 100);
    const CRect all(0, 0, popup.width(), popup.height());
    context.setFillColor(kMenuBack);
    context.fillRect(all);
    context.setFrameColor(kMenuBorder);
    context.drawRect(all);
    context.setFont(kPopupFont);
    const int32_t current = getCurrent();
    for (int32_t i = 0; i < getNbEntries(); ++i) {
        // The inverse of entryAt: with 10 per column, entry 12 is in column 1, row 2, so its top
        // is 1 + 2 x 14 = 29.
        const int32_t left = 1 + (i / itemsPerColumn) * columnWidth, top = 1 + (i % itemsPerColumn) * kItemHeight;
        const CRect item(left, top, left + columnWidth, top + kItemHeight);
        const bool lit = i == highlighted;
        if (lit) {
            context.setFillColor(kHighlightBack);
            context.fillRect(item);
        }
        const CColor ink = lit ? kHighlightText : kMenuText;
        if ((style & kCheckStyle) && i == current) {
            // A check mark: a short stroke down to the right, a long one up.
            context.setFrameColor(ink);
            const int32_t x = left + 3, y = top + kItemHeight / 2;
            context.moveTo(CPoint(x, y));
            context.lineTo(CPoint(x + 3, y + 3));
            context.lineTo(CPoint(x + 8, y - 3));
        }
        context.setFontColor(ink);
        context.drawString(entries[i].c_str(), CRect(left + kCheckColumn, top, item.right, item.bottom), kLeftText);
    }
}

int32_t COptionMenu::runPopup(CDrawContext* context, int32_t buttons)
{
    tyx::gui::WindowBackend* backend = frame ? frame->getBackend() : nullptr;
    if (!backend || entries.empty()) return -1;
    const CRect popup = popupRect(context);
    // The pop-up window and its picture in physical pixels, the items in logical ones.
    const CRect shown = context->toPhysical(popup);
    if (!backend->openPopup(shown)) return -1;
    tyx::gui::RgbaSurface picture(shown.width(), shown.height());
    int32_t highlighted = -2; // forces the first picture
    // The button of the press that opened the menu (a right press for a
    // context menu); a later press is a left one.
    const int32_t opening = buttons & kLButton ? kLButton : buttons & kRButton;
    // If neither button is given, the loop starts out waiting for a fresh left press.
    bool pressHeld = opening != 0;
    bool secondPress = false;
    int32_t chosen = -1;
    for (;;) {
        tyx::gui::PointerState state = backend->pointer();
        state.where = context->toLogical(state.where);
        const int32_t item = entryAt(popup, state.where);
        // The picture is redrawn only when the entry under the cursor changes, not on each pass.
        if (item != highlighted) {
            highlighted = item;
            drawPopup(context, popup, highlighted, picture);
            backend->presentPopup(picture);
        }
        const bool down = (state.buttons & kLButton) != 0;
        if (pressHeld && !(state.buttons & opening)) { // release of the opening press: on an entry, it is chosen
            pressHeld = false;
            // A release off the entries leaves the menu open, so a plain click on the control
            // opens it and a second click chooses.
            if (item >= 0) {
                chosen = item;
                break;
            }
        } else if (!pressHeld && !secondPress && down) { // a new press: outside the pop-up, cancel
            if (!popup.pointInside(state.where)) break;
            secondPress = true;
        } else if (secondPress && !down) { // its release chooses the entry under it, if any
            chosen = item;
            break;
        }
        // Runs the frame's idle work on each pass; a false answer ends the loop with nothing
        // chosen.
        if (!frame->doIdleStuff()) break;
    }
    if (isWindowClosed()) return -1; // the editor was closed meanwhile: its window took the pop-up along
    backend->closePopup();
    return chosen;
}

void COptionMenu::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    (void)where;
    if (!mouseEnabled || !context) return;
    if (buttons == kReadButtons) buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) return;
    const int32_t chosen = runPopup(context, buttons);
    // Covers a dismissed menu, one that could not open and a closed editor. Choosing the entry
    // that is already current does go on to tell the listener.
    if (chosen < 0) return;
    setCurrent(chosen);
    setDirty(true);
    notifyListener();
}

bool COptionMenu::isTypeOf(const char* className) const
{
    return (className && std::strcmp(className, "COptionMenu") == 0) || CParamDisplay::isTypeOf(className);
}
