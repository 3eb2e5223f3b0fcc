// The view of Tyx70.vst3 in a real X11 window, opened the way a VST 3 host
// opens it (createView, setFrame, attached into a window of the test's own),
// kept going by the host's run loop (its timer and its watch on the X11
// connection), driven by xdotool. Labelled xvfb: run under `xvfb-run -a`;
// every test skips itself when no display can be opened.
#include <gtest/gtest.h> // before Xlib.h, whose None would clash with gtest's

#include "DisplayAvailable.h"
#include "ScopedDesktopDpi.h"
#include "ShellCommands.h"
#include "Vst3TestHost.h"

#include <X11/Xlib.h>

#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using tyx::test::displayAvailable;
using tyx::test::hex;
using tyx::test::start;
using tyx::test::Vst3Instance;
using tyx::test::Vst3Module;
using tyx::test::Vst3TestHost;
using namespace tyx::vst3;

namespace {

const Vst3Module& module()
{
    static Vst3Module loaded(TYX_VST3_PATH);
    return loaded;
}

constexpr ParamID kFbck = 6, kPower = 14;

class Vst3WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!displayAvailable()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(module().loaded()) << module().error;
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        parent =
            XCreateSimpleWindow(display, RootWindow(display, DefaultScreen(display)), 30, 30, 900, 130, 0, 0, 0x303030);
        XSelectInput(display, parent, StructureNotifyMask);
        XMapWindow(display, parent);
        XEvent event;
        do
            XWindowEvent(display, parent, StructureNotifyMask, &event);
        while (event.type != MapNotify);
        XSync(display, False);
        instance = std::make_unique<Vst3Instance>(module(), host);
        ASSERT_TRUE(instance->ready());
    }
    void TearDown() override
    {
        if (view) view->release();
        instance.reset();
        if (display) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }
    std::vector<Window> children() const
    {
        Window root = 0, up = 0, *list = nullptr;
        unsigned int count = 0;
        std::vector<Window> out;
        XSync(display, False);
        if (XQueryTree(display, parent, &root, &up, &list, &count)) out.assign(list, list + count);
        if (list) XFree(list);
        return out;
    }
    // The host's run loop, every 16 ms.
    void pump(int ms)
    {
        for (int waited = 0; waited < ms; waited += 16) {
            host.runOnce();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    void pumpUntilDone(pid_t child)
    {
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0)
            pump(16);
        pump(200);
    }
    bool pumpUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 150 && !done(); ++i)
            pump(16);
        return done();
    }
    bool open()
    {
        view = instance->controller->createView("editor");
        if (!view || view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue) return false;
        view->setFrame(&host);
        return view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID) == kResultOk;
    }
    void close()
    {
        view->removed();
        view->setFrame(nullptr);
        view->release();
        view = nullptr;
    }

    Vst3TestHost host;
    std::unique_ptr<Vst3Instance> instance;
    IPlugView* view = nullptr;
    Display* display = nullptr;
    Window parent = 0;
};

} // namespace

// A view made and let go without being attached (a host asking whether
// there is an editor) leaves nothing behind; only X11 embedding is offered.
TEST_F(Vst3WindowTest, ProbedViewsAndPlatforms)
{
    IPlugView* probe = instance->controller->createView("editor");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(probe->isPlatformTypeSupported("NSView"), kResultFalse);
    ViewRect size{};
    ASSERT_EQ(probe->getSize(&size), kResultOk); // before attached: the size it will have
    EXPECT_EQ(size.right - size.left, 870);
    EXPECT_EQ(size.bottom - size.top, 101);
    EXPECT_EQ(probe->canResize(), kResultFalse);
    ViewRect wish{0, 0, 1000, 50};
    EXPECT_EQ(probe->checkSizeConstraint(&wish), kResultTrue);
    EXPECT_EQ(wish.right, 870);
    EXPECT_EQ(wish.bottom, 101);
    EXPECT_EQ(probe->attached(reinterpret_cast<void*>(parent), kPlatformTypeHWND), kInvalidArgument);
    // Its interfaces reach each other; the host's scale, before the view
    // is attached, is the size it answers (the nearest of 100, 150 and
    // 200 %); what is no factor is refused.
    void* scale = nullptr;
    ASSERT_EQ(probe->queryInterface(IPlugViewContentScaleSupport::iid.bytes, &scale), kResultOk);
    auto* scaling = static_cast<IPlugViewContentScaleSupport*>(scale);
    const struct {
        float factor;
        tresult answer;
        int32 width, height;
    } hints[] = {{2.0f, kResultTrue, 1740, 202},
                 {0.0f, kInvalidArgument, 1740, 202},
                 {NAN, kInvalidArgument, 1740, 202},
                 {1.5f, kResultTrue, 1305, 152},
                 {1.2f, kResultTrue, 870, 101}};
    for (const auto& hint : hints) {
        EXPECT_EQ(scaling->setContentScaleFactor(hint.factor), hint.answer) << hint.factor;
        ASSERT_EQ(probe->getSize(&size), kResultOk);
        EXPECT_EQ(size.right - size.left, hint.width) << hint.factor;
        EXPECT_EQ(size.bottom - size.top, hint.height) << hint.factor;
    }
    void* back = nullptr;
    ASSERT_EQ(static_cast<FUnknown*>(scale)->queryInterface(IPlugView::iid.bytes, &back), kResultOk);
    EXPECT_EQ(back, probe);
    void* none = &back;
    EXPECT_EQ(probe->queryInterface(IEditController::iid.bytes, &none), kNoInterface);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(static_cast<FUnknown*>(scale)->release(), 2u);
    EXPECT_EQ(probe->release(), 1u);
    probe->release();
    EXPECT_EQ(instance->controller->createView("other"), nullptr);
    EXPECT_TRUE(children().empty());
    EXPECT_TRUE(host.timers.empty());
}

// A host opens the view, the user drags the feedback knob and clicks Power:
// the values change and the host hears each as a gesture (begin, values,
// end) through its handler. Removing the view takes the window, the timer
// and the fd watch away; a second view opens after it.
TEST_F(Vst3WindowTest, AUserDragsFeedbackAndClicksPower)
{
    ASSERT_TRUE(open());
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right - size.left, 870);
    EXPECT_EQ(size.bottom - size.top, 101);
    const std::vector<Window> child = children();
    ASSERT_EQ(child.size(), 1u);
    ASSERT_EQ(host.timers.size(), 1u);
    EXPECT_EQ(host.timers[0].second, 16u);
    EXPECT_EQ(host.fds.size(), 1u);
    pump(200);

    instance->controller->setParamNormalized(kFbck, 0.2); // the host's value reaches the open panel
    pump(100);
    host.edits.clear();
    const std::string window = hex(child[0]);
    pumpUntilDone(start("xdotool mousemove --window " + window + " 217 42 mousedown 1 sleep 0.2 mousemove --window " +
                        window + " 217 30 sleep 0.15 mousemove --window " + window + " 217 12 sleep 0.2 mouseup 1"));
    const ParamValue after = instance->value(kFbck);
    EXPECT_GT(after, 0.25);
    const auto knob = host.editsOf(kFbck);
    ASSERT_GE(knob.size(), 3u);
    EXPECT_EQ(knob.front().kind, 'b');
    EXPECT_EQ(knob.back().kind, 'e');
    for (size_t i = 1; i + 1 < knob.size(); ++i)
        EXPECT_EQ(knob[i].kind, 'p');
    EXPECT_EQ(knob[knob.size() - 2].value, after);

    ASSERT_EQ(instance->value(kPower), 1.0);
    pumpUntilDone(start("xdotool mousemove --window " + window + " 829 55 mousedown 1 sleep 0.1 mouseup 1"));
    EXPECT_EQ(instance->value(kPower), 0.0);
    const auto power = host.editsOf(kPower);
    ASSERT_GE(power.size(), 3u);
    EXPECT_EQ(power.front().kind, 'b');
    EXPECT_EQ(power.back().kind, 'e');
    EXPECT_EQ(power[power.size() - 2].value, 0.0);

    pump(100);
    const std::string shot = std::string(TYX_VST3_SHOT_DIR) + "/panel-vst3.png";
    EXPECT_EQ(std::system(("import -window " + hex(parent) + " " + shot).c_str()), 0);

    close();
    EXPECT_TRUE(children().empty());
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.fds.empty());
    ASSERT_TRUE(open());
    EXPECT_EQ(children().size(), 1u);
}

// Renaming the program in the strip reaches the host: it is told the
// program list changed and reads the new name from the list.
TEST_F(Vst3WindowTest, RenamingInTheStripReachesTheHost)
{
    ASSERT_TRUE(open());
    const std::vector<Window> child = children();
    ASSERT_EQ(child.size(), 1u);
    pump(200);
    host.programListChanges.clear();
    const std::string window = hex(child[0]);
    pumpUntilDone(start("xdotool mousemove --window " + window + " 182 93 mousedown 1 sleep 0.1 mouseup 1"));
    std::string keys = "xdotool key --window " + window + " End";
    for (int i = 0; i < 30; ++i)
        keys += " BackSpace";
    pumpUntilDone(start(keys));
    pumpUntilDone(start("xdotool type --delay 20 'Night Echo'"));
    pumpUntilDone(start("xdotool key Return"));
    IUnitInfo* units = instance->query<IUnitInfo>();
    ASSERT_NE(units, nullptr);
    String128 name{};
    EXPECT_TRUE(pumpUntil([&] {
        units->getProgramName(1, 0, name);
        return tyx::test::narrow(name) == "Night Echo";
    })) << tyx::test::narrow(name);
    units->release();
    ASSERT_FALSE(host.programListChanges.empty());
    EXPECT_EQ(host.programListChanges.back().first, 1);
    EXPECT_EQ(host.programListChanges.back().second, -1);
    EXPECT_EQ(instance->text(100, 0.0), "Night Echo");
}

// The strip's stepper selects the next program: the host hears each value
// as an edit of the user's, is told to read the values again and that the
// program list changed, and the program parameter names the new program.
TEST_F(Vst3WindowTest, TheStripsStepperSelectsAProgramTheHostFollows)
{
    ASSERT_TRUE(open());
    const std::vector<Window> child = children();
    ASSERT_EQ(child.size(), 1u);
    pump(200);
    host.edits.clear();
    host.restarts.clear();
    host.programListChanges.clear();
    ASSERT_EQ(instance->value(100), 0.0);
    pumpUntilDone(start("xdotool mousemove --window " + hex(child[0]) + " 274 93 mousedown 1 sleep 0.1 mouseup 1"));
    EXPECT_TRUE(pumpUntil([&] { return instance->value(100) > 0.0; }));
    EXPECT_DOUBLE_EQ(instance->value(100), 1.0 / 16.0);
    ASSERT_FALSE(host.restarts.empty());
    EXPECT_NE(host.restarts.back() & kParamValuesChanged, 0);
    EXPECT_FALSE(host.programListChanges.empty());
    // Every sound parameter went to the host inside a gesture, ending at the
    // value the plug-in holds.
    for (ParamID id = 0; id < 18; ++id) {
        const auto edits = host.editsOf(id);
        ASSERT_GE(edits.size(), 3u) << id;
        EXPECT_EQ(edits.front().kind, 'b') << id;
        EXPECT_EQ(edits.back().kind, 'e') << id;
        EXPECT_EQ(edits[edits.size() - 2].value, instance->value(id)) << id;
    }
    String128 name{};
    IUnitInfo* units = instance->query<IUnitInfo>();
    ASSERT_NE(units, nullptr);
    units->getProgramName(1, 1, name);
    units->release();
    EXPECT_EQ(instance->text(100, 1.0 / 16.0), tyx::test::narrow(name));
}

// The host's content scale while the view is attached: the panel is built
// anew at it and the host asked to resize the view (resizeView), which it
// does here; getSize and the window follow. A scale given before attaching
// opens the view at it, and is kept for the next attachment.
TEST_F(Vst3WindowTest, TheHostsContentScaleResizesTheView)
{
    tyx::test::ScopedDesktopDpi desktop(nullptr);
    auto shown = [this] {
        XWindowAttributes attributes{};
        const std::vector<Window> child = children();
        if (child.size() != 1 || !XGetWindowAttributes(display, child[0], &attributes)) return std::make_pair(0, 0);
        return std::make_pair(attributes.width, attributes.height);
    };
    ASSERT_TRUE(open());
    void* scale = nullptr;
    ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid.bytes, &scale), kResultOk);
    auto* scaling = static_cast<IPlugViewContentScaleSupport*>(scale);
    EXPECT_EQ(scaling->setContentScaleFactor(1.5f), kResultTrue);
    pump(100);
    ASSERT_EQ(host.resizeRequests.size(), 1u);
    EXPECT_EQ(host.resizeRequests[0].right - host.resizeRequests[0].left, 1305);
    EXPECT_EQ(host.resizeRequests[0].bottom - host.resizeRequests[0].top, 152);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right, 1305);
    EXPECT_EQ(shown(), std::make_pair(1305, 152));
    EXPECT_EQ(scaling->setContentScaleFactor(1.5f), kResultTrue);
    pump(60);
    EXPECT_EQ(host.resizeRequests.size(), 1u) << "the same scale again: nothing to ask";
    scaling->release();

    view->removed();
    EXPECT_TRUE(children().empty());
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right, 1305) << "the host's scale outlives the removal";
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
    pump(60);
    EXPECT_EQ(shown(), std::make_pair(1305, 152));
    EXPECT_EQ(host.resizeRequests.size(), 1u) << "the host was told the size before it attached";
    close();
}
