// The child window's life: where it lives, its size, reopening without a
// leaked connection, the ways open fails, and X errors kept from the host.
#include "X11TestHost.h"

#include "CButtonState.h"
#include "ChildWindowWatch.h"
#include "ScopedEnvironment.h"
#include "X11ErrorHandler.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tyx::test {
namespace {

using tyx::gui::X11Backend;
using tyx::gui::X11ErrorHandler;

TEST_F(X11Test, ChildIsAPlainChildOfTheParentWithTheAskedSize)
{
    ASSERT_TRUE(backend.open(host->parentHandle(), 200, 100));
    EXPECT_TRUE(backend.isOpen());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(backend.nativeWindow()), backend.window());

    const std::vector<Window> children = host->children(host->parent);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0], backend.window());

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(host->display, backend.window(), &attributes));
    EXPECT_EQ(attributes.width, 200);
    EXPECT_EQ(attributes.height, 100);
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_FALSE(attributes.override_redirect);
    // The input a frame needs is selected by the backend's connection.
    const long wanted = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | ExposureMask;
    EXPECT_EQ(attributes.all_event_masks & wanted, wanted);

    backend.close();
    EXPECT_FALSE(backend.isOpen());
    EXPECT_EQ(backend.nativeWindow(), nullptr);
    EXPECT_TRUE(host->children(host->parent).empty());
    EXPECT_TRUE(seenErrors().empty());
}

// A resize keeps the window and the connection (what hosts hold) and
// shows pictures of the new size in full; sizes that are none are refused
// and leave it as it was. The window says it is embedded and mapped.
TEST_F(X11Test, AResizeKeepsTheWindowAndTheConnection)
{
    EXPECT_FALSE(backend.resize(100, 50)) << "nothing open";
    ASSERT_TRUE(backend.open(host->parentHandle(), 200, 100));
    EXPECT_EQ(embedInfo(host->display, backend.window()), (std::vector<long>{0, 1}));
    const Window window = backend.window();
    _XDisplay* const connection = backend.connection();
    ChildWindowWatch watch(host->display, host->parent);
    const struct {
        int32_t width, height;
        bool taken;
        int32_t shownWidth, shownHeight;
    } steps[] = {{300, 150, true, 300, 150},
                 {0, 150, false, 300, 150},
                 {300, -1, false, 300, 150},
                 {120, 60, true, 120, 60},
                 {120, 60, true, 120, 60}};
    for (const auto& step : steps) {
        EXPECT_EQ(backend.resize(step.width, step.height), step.taken) << step.width << "x" << step.height;
        EXPECT_EQ(backend.window(), window);
        EXPECT_EQ(backend.connection(), connection);
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(host->display, window, &attributes));
        EXPECT_EQ(attributes.width, step.shownWidth);
        EXPECT_EQ(attributes.height, step.shownHeight);
        // A picture of the size shown reaches its far corner.
        gui::RgbaSurface picture(step.shownWidth, step.shownHeight);
        for (int32_t y = 0; y < picture.height(); ++y)
            for (int32_t x = 0; x < picture.width(); ++x) {
                uint8_t* p = picture.pixel(x, y);
                p[0] = 40, p[1] = static_cast<uint8_t>(step.shownWidth), p[2] = 200, p[3] = 255;
            }
        backend.present(picture, CRect(0, 0, picture.width(), picture.height()));
        EXPECT_EQ(host->pixelOf(window, step.shownWidth - 1, step.shownHeight - 1),
                  (Rgb{40, step.shownWidth & 0xff, 200}))
            << step.width << "x" << step.height;
    }
    EXPECT_EQ(watch.destroyed(), 0);
    EXPECT_EQ(watch.created(), 0);
    backend.close();
    EXPECT_FALSE(backend.resize(100, 50)) << "closed";
    EXPECT_TRUE(host->children(host->parent).empty());
    EXPECT_TRUE(seenErrors().empty());
}

TEST_F(X11Test, ReopeningLeavesNoConnectionOrWindowBehind)
{
    const int before = socketCount();
    ASSERT_GT(before, 0); // the test's own connection
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(backend.open(host->parentHandle(), 120, 60));
        EXPECT_EQ(socketCount(), before + 1) << "round " << round; // exactly one connection while open
        backend.close();
        EXPECT_EQ(socketCount(), before) << "round " << round;
    }

    // Open while open replaces the window and the connection.
    // (The new connection may get the old one's id range back, so the new
    // window is told from the old one by its size.)
    ASSERT_TRUE(backend.open(host->parentHandle(), 120, 60));
    ASSERT_TRUE(backend.open(host->parentHandle(), 150, 70));
    EXPECT_EQ(socketCount(), before + 1);
    const std::vector<Window> children = host->children(host->parent);
    ASSERT_EQ(children.size(), 1u);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(host->display, children[0], &attributes));
    EXPECT_EQ(attributes.width, 150);

    backend.close();
    backend.close(); // harmless
    EXPECT_EQ(socketCount(), before);
    EXPECT_TRUE(host->children(host->parent).empty());
    EXPECT_TRUE(seenErrors().empty());
}

TEST_F(X11Test, OpenFailsCleanlyWithoutAUsableParent)
{
    // A window id that was valid once, and a pixmap (an id, but no window).
    const Window gone = XCreateSimpleWindow(host->display, host->parent, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(host->display, gone);
    const Pixmap pixmap = XCreatePixmap(host->display, host->parent, 8, 8, DefaultDepth(host->display, 0));
    XSync(host->display, False);

    struct Case {
        const char* name;
        unsigned long parent;
        int32_t width;
    };
    const Case cases[] = {
        {"zero parent", 0, 100},           {"destroyed window", gone, 100}, {"pixmap", pixmap, 100},
        {"unknown id", 0x1fffff00UL, 100}, {"no size", host->parent, 0},
    };
    const int before = socketCount();
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(backend.open(reinterpret_cast<void*>(c.parent), c.width, 50)) << c.name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot open the editor window"), std::string::npos) << c.name << ": " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": one line, got " << said;
        EXPECT_FALSE(backend.isOpen()) << c.name;
        EXPECT_EQ(backend.nativeWindow(), nullptr) << c.name;
        EXPECT_EQ(socketCount(), before) << c.name;
        backend.close(); // harmless after a failed open
    }
    EXPECT_TRUE(host->children(host->parent).empty());
    XFreePixmap(host->display, pixmap);
    XSync(host->display, False);
    EXPECT_TRUE(seenErrors().empty()) << "the backend's errors reached the test's handler";
}

TEST_F(X11Test, NoDisplayFailsCleanly)
{
    const int before = socketCount();
    for (const char* value : {static_cast<const char*>(nullptr), "", ":9876"}) {
        const ScopedEnvironment display{"DISPLAY", value ? std::optional<std::string>(value) : std::nullopt};
        const std::string name = value ? std::string("DISPLAY=") + value : "DISPLAY unset";
        EXPECT_EQ(backend.canOpen(), value && *value) << name;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(backend.open(host->parentHandle(), 100, 50)) << name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("no X display"), std::string::npos) << name << ": " << said;
        EXPECT_FALSE(backend.isOpen()) << name;
        EXPECT_FALSE(backend.pause(0)) << name;
        EXPECT_FALSE(backend.openPopup(CRect(0, 0, 10, 10))) << name;
        tyx::gui::WindowEvent event;
        EXPECT_FALSE(backend.nextEvent(event)) << name;
        backend.close();
    }
    EXPECT_EQ(socketCount(), before);
    EXPECT_TRUE(backend.canOpen());
}

// The host destroys its window before closing the editor: drawing, the
// pointer and focus then make errors on our connection, which must neither
// reach the host's handler nor stop the process; input ends.
TEST_F(X11Test, ErrorsOnOurConnectionStayWithUsAndOthersReachTheirHandler)
{
    ASSERT_TRUE(backend.open(host->parentHandle(), 200, 100));
    tyx::gui::RgbaSurface picture(200, 100);
    // In the middle of a drag, the button held.
    ASSERT_EQ(run("xdotool mousemove --window " + childId() + " 50 50 mousedown 1"), 0);
    ASSERT_EQ(backend.pointer().buttons, kLButton);
    XDestroyWindow(host->display, backend.window());
    XSync(host->display, False);

    backend.present(picture, CRect(0, 0, 200, 100)); // BadDrawable, BadWindow...
    backend.setKeyboardFocus(true);
    XSync(backend.connection(), False); // a round trip: the errors have arrived after it
    EXPECT_GE(X11ErrorHandler::errorCount(backend.connection()), 1u);
    for (const SeenError& e : seenErrors())
        EXPECT_NE(e.display, backend.connection());

    // Another connection's error still reaches its own (the test's) handler.
    XWindowAttributes attributes;
    EXPECT_FALSE(XGetWindowAttributes(host->display, 0x1fffff00UL, &attributes));
    XSync(host->display, False);
    ASSERT_EQ(seenErrors().size(), 1u);
    EXPECT_EQ(seenErrors()[0].display, host->display);
    EXPECT_EQ(seenErrors()[0].code, BadWindow);

    // Input has ended for good; closing is still clean.
    bool alive = true;
    for (int i = 0; i < 50 && alive; ++i)
        alive = backend.pause(1);
    EXPECT_FALSE(alive);
    // A mouse loop reading the buttons ends although the button is still down.
    EXPECT_EQ(backend.pointer().buttons, 0);
    ASSERT_EQ(run("xdotool mouseup 1"), 0);
    backend.close();
    EXPECT_FALSE(backend.isOpen());

    // With our last connection closed the test's handler is on top again.
    EXPECT_EQ(XSetErrorHandler(recordError), recordError);
}

int otherHandler(Display*, XErrorEvent*) { return 0; }

TEST_F(X11Test, AHandlerInstalledOverOursKeepsItsPlace)
{
    ASSERT_TRUE(backend.open(host->parentHandle(), 100, 50));
    XSetErrorHandler(otherHandler);
    backend.close();
    EXPECT_EQ(XSetErrorHandler(recordError), otherHandler);

    // The next open puts ours on top again and passes other connections'
    // errors to the handler it found (the test's).
    ASSERT_TRUE(backend.open(host->parentHandle(), 100, 50));
    XWindowAttributes attributes;
    XGetWindowAttributes(host->display, 0x1fffff00UL, &attributes);
    XSync(host->display, False);
    EXPECT_EQ(seenErrors().size(), 1u);
    backend.close();
    EXPECT_EQ(XSetErrorHandler(recordError), recordError);
}

// A host that installs its handler over ours and passes errors on to the
// one it found (ours): every error of another connection reaches the
// host's handler and the one beneath exactly once, in every phase of the
// editor's life, and ours never go to either.
XErrorHandler chainedBelow = nullptr;
int chainedCalls = 0;
int chainingHandler(Display* display, XErrorEvent* error)
{
    ++chainedCalls;
    return chainedBelow ? chainedBelow(display, error) : 0;
}

TEST_F(X11Test, AHandlerThatChainsBackToOursSeesEachErrorOnce)
{
    auto foreignError = [this] {
        XWindowAttributes attributes;
        XGetWindowAttributes(host->display, 0x1fffff00UL, &attributes);
        XSync(host->display, False);
    };
    auto expectOnce = [this](const char* phase) {
        EXPECT_EQ(chainedCalls, 1) << phase;
        EXPECT_EQ(seenErrors().size(), 1u) << phase;
        chainedCalls = 0;
        seenErrors().clear();
    };
    auto ownError = [this] {
        Display* other = XOpenDisplay(nullptr);
        XDestroyWindow(other, backend.window());
        XSync(other, False);
        XCloseDisplay(other);
        backend.pointer(); // BadWindow on our connection
    };

    ASSERT_TRUE(backend.open(host->parentHandle(), 100, 50));
    chainedBelow = XSetErrorHandler(chainingHandler); // ours, on top until now
    foreignError();
    expectOnce("installed over an open editor");
    backend.close();
    foreignError();
    expectOnce("after close (the host's stays on top)");

    ASSERT_TRUE(backend.open(host->parentHandle(), 100, 50)); // ours on top again
    foreignError();
    expectOnce("reopened");
    ownError();
    EXPECT_EQ(chainedCalls, 0);
    EXPECT_TRUE(seenErrors().empty());
    backend.close();
    EXPECT_EQ(XSetErrorHandler(chainingHandler), chainingHandler);
    foreignError();
    expectOnce("closed again");
    XSetErrorHandler(recordError);
    chainedBelow = nullptr;
}

// Without any handler of the host's, Xlib's default one exits the process
// on the first error that reaches it; in a child process, so that a fault
// here cannot end the suite.
TEST_F(X11Test, XlibsDefaultHandlerNeverSeesOurErrors)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const unsigned long parent = host->parent;
    EXPECT_EXIT(
        {
            XSetErrorHandler(nullptr); // Xlib's default: print and exit(1)
            X11Backend own;
            if (!own.open(reinterpret_cast<void*>(parent), 100, 50)) _exit(3);
            Display* other = XOpenDisplay(nullptr);
            XDestroyWindow(other, own.window());
            XSync(other, False);
            tyx::gui::RgbaSurface picture(100, 50);
            own.present(picture, CRect(0, 0, 100, 50));
            own.pointer();
            own.close();
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// The X server goes away under an open editor: the host must live on. A
// server of our own, so the suite's server stays.
TEST(X11ServerLoss, BrokenConnectionDoesNotExitTheHost)
{
    if (!displayAvailable()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!X11ErrorHandler::survivesBrokenConnection())
        GTEST_SKIP() << "libX11 older than 1.7 exits on a broken connection";
    if (run("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "no Xvfb";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int ready[2];
            if (pipe(ready) != 0) _exit(10);
            const pid_t server = fork();
            if (server == 0) {
                dup2(ready[1], 3);
                // Nothing else of ours: a server that held the death test's
                // status pipe would keep the test waiting for good.
                closefrom(4);
                // -noreset: a server resets when its last client leaves, and
                // refuses connections meanwhile (the probe below is one).
                execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0", "320x240x24",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            close(ready[1]);
            const auto fail = [server](int status) {
                kill(server, SIGKILL);
                waitpid(server, nullptr, 0);
                _exit(status);
            };
            // -displayfd writes the number and a newline once the server
            // listens; a read may return only part of it.
            std::string number;
            for (char c = 0; number.find('\n') == std::string::npos;) {
                if (read(ready[0], &c, 1) != 1) fail(11);
                number += c;
            }
            setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);

            Display* probe = XOpenDisplay(nullptr);
            if (!probe) fail(12);
            const Window root = DefaultRootWindow(probe);
            XCloseDisplay(probe);
            X11Backend own;
            if (!own.open(reinterpret_cast<void*>(root), 100, 50)) fail(13);

            kill(server, SIGKILL);
            waitpid(server, nullptr, 0);
            bool alive = true;
            for (int i = 0; i < 100 && alive; ++i)
                alive = own.pause(1);
            tyx::gui::WindowEvent event;
            tyx::gui::RgbaSurface picture(100, 50);
            own.present(picture, CRect(0, 0, 100, 50));
            own.pointer();
            const bool quiet = !own.nextEvent(event) && !own.openPopup(CRect(0, 0, 10, 10));
            own.close();
            own.close();
            _exit(!alive && quiet && !own.isOpen() ? 0 : 14);
        },
        testing::ExitedWithCode(0), "lost the connection to the X display");
}

} // namespace
} // namespace tyx::test
