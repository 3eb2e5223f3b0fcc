// A list of entries of which one is current; the value is the index of
// the current entry. Drawn as a text display of the current entry (unless
// kNoDrawStyle). A left click opens the list in a pop-up window of its own
// below the control (the editor window is too small to hold it), drawn at
// the frame's scale: up to
// getNbItemsPerColumn entries per column, a check mark at the current entry
// with kCheckStyle. Releasing or clicking the button on an entry makes it
// current and tells the listener; a click outside the pop-up closes it
// without a change.
#pragma once

#include "CParamDisplay.h"
#include "RgbaSurface.h"

#include <string>
#include <vector>

class COptionMenu : public CParamDisplay {
public:
    static constexpr int32_t kItemHeight = 14; // pixels per entry in the pop-up
    static constexpr CFont kPopupFont = kNormalFontSmaller;

    COptionMenu(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background = nullptr,
                CBitmap* bgWhenClick = nullptr, int32_t style = 0);
    ~COptionMenu() override;

    bool addEntry(const char* text, int32_t index = -1); // -1 = at the end
    bool setEntry(int32_t index, const char* text);
    bool getEntry(int32_t index, char* text) const; // text holds kStringSize bytes
    const char* getEntry(int32_t index) const;      // null outside the list
    bool removeEntry(int32_t index);
    void removeAllEntry();
    int32_t getNbEntries() const { return static_cast<int32_t>(entries.size()); }

    bool setCurrent(int32_t index); // false (no change) outside the list
    // The current index (-1 with no entries); copies its text into `text` if given.
    int32_t getCurrent(char* text = nullptr) const;
    void setNbItemsPerColumn(int32_t count) { itemsPerColumn = count > 0 ? count : 1; }
    int32_t getNbItemsPerColumn() const { return itemsPerColumn; }

    void setValue(float value) override;
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;

    // Runs the pop-up for a press of `buttons` (the left or the right
    // button: its release on an entry chooses it) and answers the entry
    // chosen, or -1; the current entry and the listener are left alone. For
    // a menu of the frame's own (attached to the frame, not one of its
    // views) as well.
    int32_t popUp(CDrawContext* context, int32_t buttons) { return runPopup(context, buttons); }

    // The pop-up's rectangle in frame coordinates, and the entry at a point
    // of the frame (-1: none).
    CRect popupRect(CDrawContext* context) const;
    int32_t entryAt(const CRect& popup, const CPoint& where) const;

    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "COptionMenu"; }

private:
    void drawPopup(CDrawContext* context, const CRect& popup, int32_t highlighted,
                   tyx::gui::RgbaSurface& picture) const;
    int32_t runPopup(CDrawContext* context, int32_t buttons);

    std::vector<std::string> entries;
    CBitmap* bgWhenClick;
    int32_t itemsPerColumn = 1024;
    mutable int32_t columnWidth = 0; // pixels, set by popupRect
};
