// In-place text editing with the keyboard, and the option menu's list in
// its pop-up window, both driven through the headless backend.
#include "COptionMenu.h"
#include "CTextEdit.h"
#include "GuiTestSupport.h"

#include <string>

namespace tyx::test {
namespace {

using tyx::gui::PointerState;

// The edit field spans (20, 20) to (130, 30) and the recording view (150, 0) to (200, 50), so a
// click at (30, 25) lands in the field and one at (160, 10) in its neighbour. The fixture keeps
// plain pointers to both and never deletes them itself.
class TextEditTest : public GuiTest {
protected:
    TextEditTest()
    {
        edit = new CTextEdit(CRect(20, 20, 130, 30), &listener, 33, "Init");
        frame->addView(edit);
        other = new RecordingView(CRect(150, 0, 200, 50));
        frame->addView(other);
    }
    void type(const std::string& text)
    {
        // The cast keeps a byte above 0x7F from turning into a negative key code where char is
        // signed. All characters are queued first and delivered by a single idle.
        for (char c : text)
            headless->queueKey(static_cast<unsigned char>(c));
        editor.idle();
    }
    void press(uint8_t virt)
    {
        // Character 0 marks a key that has only a virtual code, and each press gets its own idle.
        headless->queueKey(0, virt);
        editor.idle();
    }
    CTextEdit* edit;
    RecordingView* other;
};

TEST_F(TextEditTest, ReturnCommitsTheTypedTextAndTellsTheListenerOnce)
{
    click(30, 25, kLButton);
    ASSERT_TRUE(edit->isEditing());
    EXPECT_TRUE(headless->hasKeyboardFocus());
    // Traced: "Init" loses two characters and becomes "In", "fo" makes it "Info", Left puts the
    // caret before the o, and x gives "Infxo". This relies on the caret standing at the end of the
    // text once the click has opened the edit.
    press(kVKeyBack);
    press(kVKeyBack);
    type("fo");
    press(kVKeyLeft);
    type("x");
    EXPECT_STREQ(edit->getEditText(), "Infxo");
    EXPECT_STREQ(edit->getText(), "Init") << "nothing changes before Return";
    EXPECT_TRUE(listener.notifications.empty());
    press(kVKeyReturn);
    EXPECT_FALSE(edit->isEditing());
    EXPECT_FALSE(headless->hasKeyboardFocus());
    EXPECT_STREQ(edit->getText(), "Infxo");
    ASSERT_EQ(listener.notifications.size(), 1u);
    EXPECT_EQ(listener.notifications[0].tag, 33);
    char copy[CTextEdit::kStringSize];
    edit->getText(copy);
    EXPECT_STREQ(copy, "Infxo");
}

TEST_F(TextEditTest, EscapeRestoresTheTextAndTellsNobody)
{
    click(30, 25, kLButton);
    type(" bank");
    press(kVKeyEscape);
    EXPECT_FALSE(edit->isEditing());
    EXPECT_STREQ(edit->getText(), "Init");
    EXPECT_TRUE(listener.notifications.empty());
    type("zz"); // keys after editing reach nobody
    EXPECT_STREQ(edit->getText(), "Init");
}

TEST_F(TextEditTest, AClickElsewhereCommits)
{
    // One press does two things here: it ends the edit with a commit, and it still reaches the
    // view under it, hence one notification and one recorded click.
    click(30, 25, kLButton);
    type("!");
    click(160, 10, kLButton);
    EXPECT_FALSE(edit->isEditing());
    EXPECT_STREQ(edit->getText(), "Init!");
    EXPECT_EQ(listener.notifications.size(), 1u);
    EXPECT_EQ(other->clicks.size(), 1u);
}

TEST_F(TextEditTest, CaretKeysDeleteAndMultiByteCharacters)
{
    // Traced: Home and Delete turn "Init" into "nit", the new character makes it "énit", and End
    // with three Lefts brings the caret back to just behind the é. Backspace must then remove both
    // of its bytes, since removing one would leave a broken character in front of "nit".
    click(30, 25, kLButton);
    press(kVKeyHome);
    press(kVKeyDelete);
    headless->queueKey(0xE9); // é, two bytes
    editor.idle();
    press(kVKeyEnd);
    press(kVKeyLeft);
    press(kVKeyLeft);
    press(kVKeyLeft); // over t, i, n: the caret is after the two bytes of é
    press(kVKeyBack);
    EXPECT_STREQ(edit->getEditText(), "nit") << "the whole character went";
    press(kVKeyReturn);
    EXPECT_STREQ(edit->getText(), "nit");
}

TEST_F(TextEditTest, LengthIsLimited)
{
    // The limit is checked on both ways in: setText cuts the 400 characters down to kMaxLength,
    // and typing into a text that is already full adds nothing.
    edit->setText(std::string(400, 'a').c_str());
    EXPECT_EQ(std::string(edit->getText()).size(), static_cast<size_t>(CTextEdit::kMaxLength));
    click(30, 25, kLButton);
    type("bc");
    EXPECT_EQ(std::string(edit->getEditText()).size(), static_cast<size_t>(CTextEdit::kMaxLength));
    press(kVKeyReturn);
}

class OptionMenuTest : public GuiTest {
protected:
    // The program list sits low in a short window, as in the editor.
    OptionMenuTest() : GuiTest(CRect(0, 0, 300, 101))
    {
        // The control ends at 98 in a frame 101 high, so its list reaches far below the frame and
        // needs a window of its own.
        menu = new COptionMenu(CRect(239, 88, 250, 98), &listener, 45, nullptr, nullptr, kNoDrawStyle | kCheckStyle);
        for (int i = 0; i < 17; ++i)
            menu->addEntry(("Program " + std::to_string(i)).c_str());
        menu->setNbItemsPerColumn(17);
        // Entry 5 is the starting choice that the tests of a cancelled menu expect to find again.
        menu->setCurrent(5);
        frame->addView(menu);
        editor.idle();
        context = frame->createDrawContext();
        popup = menu->popupRect(context);
    }
    // This runs before the GuiTest destructor, so the context is released while the editor is
    // still open.
    ~OptionMenuTest() override { context->forget(); }
    // The middle of entry i in the pop-up, in frame coordinates.
    CPoint entryPoint(int i) const
    {
        // The 1 skips the border row above entry 0; the pop-up's height counts one such row at the
        // top and one at the bottom. With the list's top at 98, entry 0 is hit at 99 plus half an
        // entry's height.
        return CPoint(popup.left + 20, popup.top + 1 + i * COptionMenu::kItemHeight + COptionMenu::kItemHeight / 2);
    }
    COptionMenu* menu;
    CDrawContext* context;
    CRect popup;
};

TEST_F(OptionMenuTest, PopupHoldsAllEntriesInOneColumnBelowTheControl)
{
    EXPECT_EQ(popup.left, 239);
    EXPECT_EQ(popup.top, 98);
    EXPECT_EQ(popup.height(), 17 * COptionMenu::kItemHeight + 2);
    EXPECT_GT(popup.width(), context->getStringWidth("Program 16"));
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(menu->entryAt(popup, entryPoint(i)), i);
    // The right and bottom edges are exclusive, so a point exactly on either one belongs to no
    // entry.
    EXPECT_EQ(menu->entryAt(popup, CPoint(popup.left + 5, popup.bottom)), -1);
    EXPECT_EQ(menu->entryAt(popup, CPoint(popup.right, popup.top + 5)), -1);
}

TEST_F(OptionMenuTest, PressDragAndReleaseOnAnEntryChoosesIt)
{
    const CPoint target = entryPoint(11);
    // The button goes down on the control, stays down while the pointer is on entry 11, and comes
    // up there.
    click(244, 92, kLButton, {{target, kLButton}, {target, kLButton}, {target, 0}});
    EXPECT_EQ(headless->popupOpenCount(), 1);
    EXPECT_FALSE(headless->popupOpen());
    EXPECT_EQ(headless->popupArea(), popup);
    EXPECT_EQ(menu->getCurrent(), 11);
    char text[CParamDisplay::kStringSize];
    menu->getCurrent(text);
    EXPECT_STREQ(text, "Program 11");
    ASSERT_EQ(listener.notifications.size(), 1u);
    EXPECT_EQ(listener.notifications[0].value, 11.0f);
    // The last picture showed entry 11 highlighted.
    const auto& picture = headless->popupScreen();
    // The picture has its own origin at the pop-up's corner, so the frame row is reduced by
    // popup.top.
    const int32_t y = target.v - popup.top, x = 4;
    EXPECT_EQ(pixelAt(picture, x, y), (Rgba{51, 102, 204, 255}));
}

TEST_F(OptionMenuTest, ClickToOpenThenClickAnEntry)
{
    const CPoint target = entryPoint(0);
    // A release on the control itself leaves the list open. The pointer then moves to entry 0 with
    // no button down, and a second press and release there makes the choice.
    click(244, 92, kLButton, {{CPoint(244, 92), 0}, {target, 0}, {target, kLButton}, {target, kLButton}, {target, 0}});
    EXPECT_EQ(menu->getCurrent(), 0);
    EXPECT_EQ(listener.notifications.size(), 1u);
}

TEST_F(OptionMenuTest, AClickOutsideOrTheEndOfInputClosesItWithoutAChange)
{
    click(244, 92, kLButton, {{CPoint(244, 92), 0}, {CPoint(20, 20), kLButton}, {CPoint(20, 20), 0}});
    EXPECT_FALSE(headless->popupOpen());
    EXPECT_EQ(menu->getCurrent(), 5);
    // Pointing at entry 3 without pressing does not choose it, so the current entry is still 5
    // when the input runs out.
    click(244, 92, kLButton, {{CPoint(244, 92), 0}, {entryPoint(3), 0}}); // then no more input
    EXPECT_FALSE(headless->popupOpen());
    EXPECT_EQ(menu->getCurrent(), 5);
    EXPECT_TRUE(listener.notifications.empty());
    EXPECT_EQ(headless->popupOpenCount(), 2);
}

TEST(OptionMenuEntries, EntriesCanBeChangedAndTheCurrentOneStaysInTheList)
{
    // No frame and no listener are needed for the list alone. Inserting "b" at index 1 moves "c"
    // to index 2, which is then the last valid index: 3 is refused by setEntry and setCurrent, and
    // getEntry(7) gives null.
    COptionMenu menu(CRect(0, 0, 10, 10), nullptr, 45);
    EXPECT_EQ(menu.getCurrent(), -1);
    menu.addEntry("a");
    menu.addEntry("c");
    menu.addEntry("b", 1);
    EXPECT_STREQ(menu.getEntry(1), "b");
    EXPECT_TRUE(menu.setEntry(2, "renamed"));
    EXPECT_FALSE(menu.setEntry(3, "x"));
    EXPECT_FALSE(menu.setCurrent(3));
    EXPECT_TRUE(menu.setCurrent(2));
    char text[CParamDisplay::kStringSize];
    EXPECT_EQ(menu.getCurrent(text), 2);
    EXPECT_STREQ(text, "renamed");
    EXPECT_EQ(menu.getEntry(7), nullptr);
}

} // namespace
} // namespace tyx::test
