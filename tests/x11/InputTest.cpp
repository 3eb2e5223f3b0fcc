// Real input through the X server (xdotool drives the XTEST extension):
// clicks, moves, the wheel, keys with focus, and the live pointer that the
// blocking mouse loops read.
#include "X11TestHost.h"

#include "CButtonState.h"
#include "X11KeyMap.h"

#include <X11/keysym.h>

#include <string>

namespace tyx::test {
namespace {

using tyx::gui::WindowEvent;

class X11InputTest : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(backend.open(host->parentHandle(), 200, 100));
        // Let the first Expose through so that later events are input only.
        collect(backend, [](const auto& e) { return !only(e, kExposeEvent).empty(); });
        drain();
    }
    void drain()
    {
        WindowEvent event;
        while (backend.nextEvent(event)) {
        }
    }
    std::string xdotool(const std::string& arguments) { return "xdotool " + arguments; }
};

bool hasType(const std::vector<WindowEvent>& events, EventType type) { return !only(events, type).empty(); }

TEST_F(X11InputTest, ClickAndDragArriveAsMouseEventsWithTheirButtonStates)
{
    moveInto(30, 40);
    ASSERT_EQ(run(xdotool("mousedown 1 mousemove --window " + childId() + " 60 70 mouseup 1")), 0);
    const auto events = collect(backend, [](const auto& e) { return hasType(e, kMouseUpEvent); });

    const auto downs = only(events, kMouseDownEvent);
    const auto ups = only(events, kMouseUpEvent);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].where, CPoint(30, 40));
    EXPECT_EQ(downs[0].buttons, kLButton); // the state with the new button down
    EXPECT_EQ(ups[0].where, CPoint(60, 70));
    EXPECT_EQ(ups[0].buttons, 0); // the state after the release
    const auto moves = only(events, kMouseMoveEvent);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().where, CPoint(60, 70));
    EXPECT_EQ(moves.back().buttons, kLButton);
}

TEST_F(X11InputTest, ButtonsAndModifiersMapOntoTheButtonStateBits)
{
    moveInto(10, 10);
    struct Case {
        const char* press; // xdotool commands around a click
        const char* release;
        int button;
        int32_t expected;
    };
    const Case cases[] = {
        {"", "", 3, kRButton},
        {"", "", 2, kMButton},
        {"keydown shift", "keyup shift", 1, kLButton | kShift},
        {"keydown ctrl", "keyup ctrl", 1, kLButton | kControl},
        {"keydown alt", "keyup alt", 1, kLButton | kAlt},
        {"keydown super", "keyup super", 1, kLButton | kApple},
    };
    for (const Case& c : cases) {
        drain();
        ASSERT_EQ(run(xdotool(std::string(c.press) + " click " + std::to_string(c.button) + " " + c.release)), 0);
        const auto events = collect(backend, [](const auto& e) { return hasType(e, kMouseUpEvent); });
        const auto downs = only(events, kMouseDownEvent);
        ASSERT_EQ(downs.size(), 1u) << c.press << " button " << c.button;
        EXPECT_EQ(downs[0].buttons, c.expected) << c.press << " button " << c.button;
    }
}

TEST_F(X11InputTest, WheelNotchesAreOneEachAndUpIsPositive)
{
    moveInto(50, 50);
    ASSERT_EQ(run(xdotool("click 4 click 4 click 5")), 0);
    const auto events = collect(backend, [](const auto& e) { return only(e, kWheelEvent).size() >= 3; });
    const auto wheel = only(events, kWheelEvent);
    ASSERT_EQ(wheel.size(), 3u);
    EXPECT_EQ(wheel[0].distance, 1.0f);
    EXPECT_EQ(wheel[1].distance, 1.0f);
    EXPECT_EQ(wheel[2].distance, -1.0f);
    EXPECT_EQ(wheel[0].where, CPoint(50, 50));
    // A notch is no click.
    EXPECT_FALSE(hasType(events, kMouseDownEvent));
    EXPECT_FALSE(hasType(events, kMouseUpEvent));
}

// The loops of the controls never return to the event queue while a button
// is held: pointer() must follow the real pointer and buttons regardless.
TEST_F(X11InputTest, PointerFollowsTheRealPointerDuringAHeldButton)
{
    moveInto(20, 30);
    EXPECT_EQ(backend.pointer().where, CPoint(20, 30));
    EXPECT_EQ(backend.pointer().buttons, 0);

    ASSERT_EQ(run(xdotool("mousedown 1")), 0);
    EXPECT_EQ(backend.pointer().buttons, kLButton);
    moveInto(150, 90);
    EXPECT_EQ(backend.pointer().where, CPoint(150, 90));
    // Outside the window, even left of and above it: negative coordinates.
    ASSERT_EQ(run(xdotool("mousemove --window " + hex(host->parent) + " 5 5")), 0);
    EXPECT_EQ(backend.pointer().where, CPoint(5, 5)); // the child sits at the parent's (0, 0)
    ASSERT_EQ(run(xdotool("mousemove --window " + hex(host->parent) + " 350 250")), 0);
    const tyx::gui::PointerState outside = backend.pointer();
    EXPECT_EQ(outside.where, CPoint(350, 250));
    EXPECT_EQ(outside.buttons, kLButton);
    ASSERT_EQ(run(xdotool("keydown shift")), 0);
    EXPECT_EQ(backend.pointer().buttons, kLButton | kShift);
    ASSERT_EQ(run(xdotool("keyup shift mouseup 1")), 0);
    EXPECT_EQ(backend.pointer().buttons, 0);
    EXPECT_TRUE(backend.pause(1));
}

// Idles that stop for a while leave many moves queued: the next idle gets
// the latest position at once, not a backlog.
TEST_F(X11InputTest, AMoveBacklogCollapsesToTheLatestPosition)
{
    moveInto(1, 1);
    drain();
    std::string path;
    for (int i = 0; i < 150; ++i)
        path += " mousemove --window " + childId() + " " + std::to_string(i % 190 + 2) + " 20";
    path += " mousemove --window " + childId() + " 77 33";
    ASSERT_EQ(run(xdotool(path)), 0);
    backend.pointer(); // a round trip: every move has reached our connection
    WindowEvent event;
    ASSERT_TRUE(backend.nextEvent(event));
    EXPECT_EQ(event.type, kMouseMoveEvent);
    EXPECT_EQ(event.where, CPoint(77, 33));
    EXPECT_FALSE(backend.nextEvent(event));
}

TEST_F(X11InputTest, KeysArriveWithFocusAndStopWhenItIsGivenBack)
{
    // The pointer rests on the parent, outside the child: without focus the
    // child gets no keys.
    ASSERT_EQ(run(xdotool("key a")), 0);
    backend.pointer();
    EXPECT_TRUE(collect(
                    backend, [](const auto&) { return false; }, 100)
                    .empty());

    backend.setKeyboardFocus(true);
    ASSERT_EQ(run(xdotool("key a shift+a Return KP_Enter BackSpace Delete Escape space Tab Left Up Right Down Home End "
                          "ctrl+x alt+b KP_3")),
              0);
    struct Expected {
        int32_t character;
        uint8_t virt;
        uint8_t modifier;
    };
    const Expected expected[] = {
        {'a', kVKeyNone, 0},
        {'A', kVKeyNone, kModifierShift},
        {0, kVKeyReturn, 0},
        {0, kVKeyEnter, 0},
        {0, kVKeyBack, 0},
        {0, kVKeyDelete, 0},
        {0, kVKeyEscape, 0},
        {' ', kVKeySpace, 0},
        {0, kVKeyTab, 0},
        {0, kVKeyLeft, 0},
        {0, kVKeyUp, 0},
        {0, kVKeyRight, 0},
        {0, kVKeyDown, 0},
        {0, kVKeyHome, 0},
        {0, kVKeyEnd, 0},
        {'x', kVKeyNone, kModifierControl},
        {'b', kVKeyNone, kModifierAlternate},
        {'3', kVKeyNone, 0},
    };
    const size_t n = std::size(expected);
    const auto events = collect(backend, [n](const auto& e) { return only(e, kKeyUpEvent).size() >= n; });
    const auto downs = only(events, kKeyDownEvent);
    ASSERT_EQ(downs.size(), n);
    ASSERT_EQ(only(events, kKeyUpEvent).size(), n);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(downs[i].key.character, expected[i].character) << "key " << i;
        EXPECT_EQ(downs[i].key.virt, expected[i].virt) << "key " << i;
        EXPECT_EQ(downs[i].key.modifier, expected[i].modifier) << "key " << i;
    }

    backend.setKeyboardFocus(false);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(host->display, &focus, &revert);
    EXPECT_NE(focus, backend.window());
    ASSERT_EQ(run(xdotool("key c")), 0);
    backend.pointer();
    EXPECT_TRUE(collect(
                    backend, [](const auto&) { return false; }, 100)
                    .empty());
}

// Keys beyond ASCII: Latin-1 keysyms are their characters, the Unicode
// keysym range carries the code point; keysyms without a character give
// nothing. (xdotool cannot type these reliably: it maps a spare key for an
// instant only.)
TEST(X11KeyMap, KeySymsBeyondAsciiGiveTheirCharacters)
{
    struct Case {
        KeySym keysym;
        int32_t character;
        uint8_t virt;
    };
    const Case cases[] = {
        {XK_eacute, 0xe9, kVKeyNone},   {XK_ssharp, 0xdf, kVKeyNone},  {XK_EuroSign, 0, kVKeyNone},
        {0x10020ac, 0x20ac, kVKeyNone}, {0x1000416, 0x416, kVKeyNone}, {XK_F1, 0, kVKeyNone},
        {XK_Shift_L, 0, kVKeyNone},     {XK_KP_Enter, 0, kVKeyEnter},  {XK_ISO_Left_Tab, 0, kVKeyTab},
    };
    for (const Case& c : cases) {
        const CKeyCode key = tyx::gui::X11KeyMap::fromKeySym(c.keysym, ShiftMask | Mod4Mask);
        EXPECT_EQ(key.character, c.character) << std::hex << c.keysym;
        EXPECT_EQ(key.virt, c.virt) << std::hex << c.keysym;
        EXPECT_EQ(key.modifier, kModifierShift | kModifierCommand) << std::hex << c.keysym;
    }
}

} // namespace
} // namespace tyx::test
