// tyx70's panel in its own top-level window under Xvfb: found by its title,
// the feedback knob dragged with xdotool, closed the way a window manager
// closes it (WM_DELETE_WINDOW). Labelled xvfb; skips itself without a display.
#include <gtest/gtest.h> // before Xlib.h, whose None would clash with gtest's

#include "ChildWindowWatch.h"
#include "DisplayAvailable.h"
#include "FileContents.h"
#include "JackPeer.h"
#include "JackTestServer.h"
#include "ParameterIndex.h"
#include "PluginCore.h"
#include "ProgramRun.h"
#include "ShellCommands.h"
#include "TempFolder.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using tyx::test::ProgramRun;

// The top-level window titled `title`, or 0 within `seconds`.
Window findWindow(Display* display, const char* title, int seconds = 20)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                char* name = nullptr;
                if (XFetchName(display, children[i], &name) && name) {
                    if (std::string(name) == title) found = children[i];
                    XFree(name);
                }
            }
            if (children) XFree(children);
        }
        if (found) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

void askToClose(Display* display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

class JackWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!tyx::test::displayAvailable()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(server.ready);
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        program =
            std::make_unique<ProgramRun>(std::vector<std::string>{},
                                         std::vector<std::pair<std::string, std::string>>{
                                             {"JACK_DEFAULT_SERVER", server.name}, {"XDG_CONFIG_HOME", folder.path()}},
                                         folder / "messages.txt");
        window = findWindow(display, "Tyx70");
        ASSERT_NE(window, 0u) << program->messages();
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the panel drawn once
    }
    void TearDown() override
    {
        if (display) XCloseDisplay(display);
    }
    // Drags the feedback knob up.
    void dragFeedback()
    {
        const std::string w = tyx::test::hex(window);
        EXPECT_EQ(tyx::test::run("xdotool mousemove --window " + w +
                                 " 217 42 mousedown 1 sleep 0.2 mousemove --window " + w +
                                 " 217 30 sleep 0.15 mousemove --window " + w + " 217 12 sleep 0.2 mouseup 1"),
                  0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Closes the window as a window manager does; the state it left.
    std::unique_ptr<tyx::PluginCore> closeAndRestore()
    {
        askToClose(display, window);
        EXPECT_EQ(program->wait(), 0) << program->messages();
        const std::vector<uint8_t> state = tyx::test::readBytes(folder / "Tyx-auralworks/Tyx70.jack-state");
        auto restored = std::make_unique<tyx::PluginCore>();
        EXPECT_EQ(restored->restoreState(state.data(), state.size()), nullptr);
        return restored;
    }

    tyx::test::TempFolder folder{"tyx-jack-window"};
    tyx::test::JackTestServer server;
    Display* display = nullptr;
    std::unique_ptr<ProgramRun> program;
    Window window = 0;
};

} // namespace

TEST_F(JackWindowTest, TheKnobDraggedInTheProgramsWindowIsKeptAndClosingQuits)
{
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, 870);
    EXPECT_EQ(attributes.height, 101);
    XClassHint klass;
    ASSERT_TRUE(XGetClassHint(display, window, &klass));
    EXPECT_STREQ(klass.res_class, "Tyx70");
    XFree(klass.res_name);
    XFree(klass.res_class);

    dragFeedback();
    EXPECT_EQ(tyx::test::run("import -window " + tyx::test::hex(window) + " " TYX_JACK_SHOT_DIR "/panel-jack.png"), 0);
    EXPECT_GT(closeAndRestore()->parameter(tyx::kFbck), 0.02f) << "the knob started at 0 (*init) and went up";
}

// MIDI learn armed on the panel, the knob moved, a controller sent into
// midi_in: the controller drives the knob's parameter from then on.
TEST_F(JackWindowTest, LearnArmedOnThePanelTakesTheControllerFromMidiIn)
{
    tyx::test::JackPeer peer(server.name, 1 << 16);
    ASSERT_TRUE(peer.connectThrough("Tyx70"));
    EXPECT_EQ(tyx::test::run("xdotool mousemove --window " + tyx::test::hex(window) +
                             " 824 93 mousedown 1 sleep 0.1 mouseup 1"),
              0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    dragFeedback();
    peer.sendMidi({{0, {0xb2, 21, 64}}});
    ASSERT_TRUE(peer.waitRecorded(4 * 256));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto restored = closeAndRestore();
    EXPECT_EQ(restored->controllerOf(tyx::kFbck), 21);
    EXPECT_EQ(restored->parameter(tyx::kFbck), 64.0f / 127.0f);
}

// A program chosen on the panel is written while the program runs, not only
// at quit (a crash would not lose it).
TEST_F(JackWindowTest, AProgramChosenIsWrittenWhileTheProgramRuns)
{
    EXPECT_EQ(tyx::test::run("xdotool mousemove --window " + tyx::test::hex(window) +
                             " 276 93 mousedown 1 sleep 0.1 mouseup 1"),
              0);
    const std::string path = folder / "Tyx-auralworks/Tyx70.jack-state";
    tyx::PluginCore restored;
    for (int attempt = 0; attempt < 100 && restored.currentProgram() != 1; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::vector<uint8_t> state = tyx::test::readBytes(path);
        if (!state.empty()) {
            EXPECT_EQ(restored.restoreState(state.data(), state.size()), nullptr);
        }
    }
    EXPECT_EQ(restored.currentProgram(), 1) << "the next program, in the file while the program runs";
    EXPECT_EQ(program->stop(), 0);
}

// The user chooses 200 % in the panel's own menu (a right click on the
// empty panel): the program's window grows to the panel's new size and the
// panel stays in the child window it had (resized, never destroyed and
// made anew, so the connection the program polls stays too); the panel
// takes a drag at the new size.
TEST_F(JackWindowTest, ScaleChosenInThePanelKeepsItsWindowAndItsInput)
{
    Window root = 0, up = 0, *list = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE(XQueryTree(display, window, &root, &up, &list, &count));
    const std::vector<Window> first(list, list + count);
    if (list) XFree(list);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(tyx::test::embedInfo(display, first[0]), (std::vector<long>{0, 1})) << "version 0, mapped";
    tyx::test::ChildWindowWatch watch(display, window);
    const std::string panel = tyx::test::hex(first[0]);
    // "200 %" is the menu's third entry, 14 pixels a row from the pointer.
    EXPECT_EQ(tyx::test::run("xdotool mousemove --window " + panel +
                             " 20 10 mousedown 3 sleep 0.1 mouseup 3 sleep 0.3 mousemove --window " + panel +
                             " 40 46 sleep 0.2 mousedown 1 sleep 0.1 mouseup 1"),
              0);
    XWindowAttributes attributes{};
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        XSync(display, False);
        if (XGetWindowAttributes(display, window, &attributes) && attributes.width == 1740) break;
    }
    EXPECT_EQ(attributes.width, 1740);
    EXPECT_EQ(attributes.height, 202);
    ASSERT_TRUE(XQueryTree(display, window, &root, &up, &list, &count));
    const std::vector<Window> now(list, list + count);
    if (list) XFree(list);
    EXPECT_EQ(now, first) << "the same child window";
    EXPECT_EQ(watch.destroyed(), 0);
    EXPECT_EQ(watch.created(), 0);
    ASSERT_TRUE(XGetWindowAttributes(display, first[0], &attributes));
    EXPECT_EQ(attributes.width, 1740);

    // The feedback drag of 100 % (217, 42 up to 217, 12) in physical pixels.
    EXPECT_EQ(tyx::test::run("xdotool mousemove --window " + panel +
                             " 435 85 mousedown 1 sleep 0.2 mousemove --window " + panel +
                             " 435 61 sleep 0.15 mousemove --window " + panel + " 435 25 sleep 0.2 mouseup 1"),
              0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GT(closeAndRestore()->parameter(tyx::kFbck), 0.02f) << "the knob went up from 0";
}
