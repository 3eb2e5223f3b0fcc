// The panel of Tyx70.clap in a real X11 window, opened the way a CLAP host
// opens it (gui.create, set_parent into a window of the test's own, show),
// kept going through the host's timer and fd watch, driven by xdotool.
// Labelled xvfb: run under `xvfb-run -a`; every test skips itself when no
// display can be opened.
#include <gtest/gtest.h> // before Xlib.h, whose None would clash with gtest's

#include "ClapTestHost.h"
#include "DisplayAvailable.h"
#include "ScopedDesktopDpi.h"
#include "ShellCommands.h"

#include <X11/Xlib.h>

#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <cstdlib>
#include <thread>
#include <vector>

using tyx::test::ClapInstance;
using tyx::test::ClapLibrary;
using tyx::test::ClapOutputEvent;
using tyx::test::ClapOutputList;
using tyx::test::ClapTestHost;
using tyx::test::displayAvailable;
using tyx::test::hex;
using tyx::test::start;

namespace {

const ClapLibrary& library()
{
    static ClapLibrary loaded(TYX_CLAP_PATH);
    return loaded;
}

constexpr clap_id kFbck = 6, kPower = 14;

class ClapWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!displayAvailable()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(library().loaded()) << library().error;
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
        instance = std::make_unique<ClapInstance>(library(), host);
        ASSERT_TRUE(instance->initialised);
        gui = instance->extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
        ASSERT_NE(gui, nullptr);
    }
    void TearDown() override
    {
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
    // The host's main loop: its timers fire and the watched fds are
    // answered, every 20 ms.
    void pump(int ms)
    {
        auto timers = instance->extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
        auto fds = instance->extension<clap_plugin_posix_fd_support_t>(CLAP_EXT_POSIX_FD_SUPPORT);
        for (int waited = 0; waited < ms; waited += 20) {
            for (const auto& t : host.timers)
                timers->on_timer(instance->plugin, t.id);
            for (int fd : host.fds)
                fds->on_fd(instance->plugin, fd, CLAP_POSIX_FD_READ);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    void pumpUntilDone(pid_t child)
    {
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0)
            pump(20);
        pump(200);
    }
    bool open()
    {
        if (!gui->create(instance->plugin, CLAP_WINDOW_API_X11, false)) return false;
        clap_window_t window;
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        return gui->set_parent(instance->plugin, &window) && gui->show(instance->plugin);
    }
    // What the plug-in has for the host in its next flush.
    std::vector<ClapOutputEvent> flushed(clap_id param)
    {
        ClapOutputList out;
        instance->flush(nullptr, &out);
        std::vector<ClapOutputEvent> mine;
        for (const auto& e : out.events)
            if (e.param == param) mine.push_back(e);
        return mine;
    }

    ClapTestHost host;
    std::unique_ptr<ClapInstance> instance;
    const clap_plugin_gui_t* gui = nullptr;
    Display* display = nullptr;
    Window parent = 0;
};

} // namespace

TEST_F(ClapWindowTest, OffersEmbeddedX11Only)
{
    EXPECT_TRUE(gui->is_api_supported(instance->plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(gui->is_api_supported(instance->plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(gui->is_api_supported(instance->plugin, CLAP_WINDOW_API_WIN32, false));
    EXPECT_FALSE(gui->create(instance->plugin, CLAP_WINDOW_API_WIN32, false));
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(instance->plugin, &api, &floating));
    EXPECT_STREQ(api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE(floating);
}

// A host opens the panel, the user drags the feedback knob and clicks Power:
// the values change, and the host hears each as a gesture (begin, values,
// end) at its next flush. Closing takes the window, the timer and the fd
// watch away.
TEST_F(ClapWindowTest, AUserDragsFeedbackAndClicksPower)
{
    ASSERT_TRUE(open());
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui->get_size(instance->plugin, &width, &height));
    EXPECT_EQ(width, 870u);
    EXPECT_EQ(height, 101u);
    EXPECT_FALSE(gui->can_resize(instance->plugin));
    const std::vector<Window> child = children();
    ASSERT_EQ(child.size(), 1u);
    ASSERT_EQ(host.timers.size(), 1u);
    EXPECT_EQ(host.fds.size(), 1u);
    pump(200);

    // The host's value reaches the open panel, and the knob starts there.
    tyx::test::ClapEventList set;
    set.paramValue(0, kFbck, 0.2);
    instance->flush(&set, nullptr);
    pump(100);
    flushed(kFbck);
    const int flushesBefore = host.flushRequests;
    const std::string window = hex(child[0]);
    pumpUntilDone(start("xdotool mousemove --window " + window + " 217 42 mousedown 1 sleep 0.2 mousemove --window " +
                        window + " 217 30 sleep 0.15 mousemove --window " + window + " 217 12 sleep 0.2 mouseup 1"));
    const double after = instance->value(kFbck);
    EXPECT_GT(after, 0.25);
    EXPECT_GT(host.flushRequests, flushesBefore);
    std::vector<ClapOutputEvent> knob = flushed(kFbck);
    ASSERT_GE(knob.size(), 3u);
    EXPECT_EQ(knob.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(knob.back().type, CLAP_EVENT_PARAM_GESTURE_END);
    for (size_t i = 1; i + 1 < knob.size(); ++i)
        EXPECT_EQ(knob[i].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(knob[knob.size() - 2].value, after);

    // From a thread the host calls its audio thread, an edit asks for no
    // flush; it still reaches the host at the next one.
    host.audioThread = true;
    const int flushesThen = host.flushRequests;
    ASSERT_EQ(instance->value(kPower), 1.0);
    pumpUntilDone(start("xdotool mousemove --window " + window + " 829 55 mousedown 1 sleep 0.1 mouseup 1"));
    EXPECT_EQ(instance->value(kPower), 0.0);
    EXPECT_EQ(host.flushRequests, flushesThen);
    host.audioThread = false;
    std::vector<ClapOutputEvent> power = flushed(kPower);
    ASSERT_GE(power.size(), 3u);
    EXPECT_EQ(power.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(power.back().type, CLAP_EVENT_PARAM_GESTURE_END);
    EXPECT_EQ(power[power.size() - 2].value, 0.0);

    pump(100);
    const std::string shot = std::string(TYX_CLAP_SHOT_DIR) + "/panel-clap.png";
    EXPECT_EQ(std::system(("import -window " + hex(parent) + " " + shot).c_str()), 0);

    gui->hide(instance->plugin);
    gui->destroy(instance->plugin);
    EXPECT_TRUE(children().empty());
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.fds.empty());
    // A second panel opens again after the first has gone.
    ASSERT_TRUE(open());
    EXPECT_EQ(children().size(), 1u);
}

// MIDI learn from the panel's strip, as in the VST build: the learn button,
// then the parameter moved last (here by the host), then a controller that
// arrives in a block binds to it, drives it and is reported to the host as
// a change not to record; the binding is part of the state.
TEST_F(ClapWindowTest, LearnFromThePanelBindsTheNextController)
{
    constexpr clap_id kDepth = 10;
    ASSERT_TRUE(open());
    const std::vector<Window> child = children();
    ASSERT_EQ(child.size(), 1u);
    ASSERT_TRUE(instance->activate(44100.0, 256));
    std::vector<float> in(256, 0.0f), outL(256), outR(256);
    instance->process(in.data(), in.data(), outL.data(), outR.data(), 256);
    pump(100);
    pumpUntilDone(start("xdotool mousemove --window " + hex(child[0]) + " 824 93 mousedown 1 sleep 0.1 mouseup 1"));
    tyx::test::ClapEventList events;
    events.paramValue(0, kDepth, 0.1);
    events.midi(40, 0xb0, 20, 127);
    ClapOutputList out;
    instance->process(in.data(), in.data(), outL.data(), outR.data(), 256, &events, &out);
    EXPECT_EQ(instance->value(kDepth), 1.0);
    bool reported = false;
    for (const auto& e : out.events)
        reported |= e.type == CLAP_EVENT_PARAM_VALUE && e.param == kDepth && e.time == 40 &&
                    (e.flags & CLAP_EVENT_DONT_RECORD) && e.value == 1.0;
    EXPECT_TRUE(reported);

    // The binding travels with the state into a fresh instance.
    const std::vector<uint8_t> state = instance->save();
    ClapTestHost freshHost;
    ClapInstance fresh(library(), freshHost);
    ASSERT_TRUE(fresh.load(state));
    ASSERT_TRUE(fresh.activate(44100.0, 256));
    tyx::test::ClapEventList again;
    again.midi(0, 0xb0, 20, 0);
    fresh.process(in.data(), in.data(), outL.data(), outR.data(), 256, &again);
    EXPECT_EQ(fresh.value(kDepth), 0.0);
}

// The host's scale: set_scale before the window exists sizes what get_size
// answers; set_scale while it is shown rebuilds the panel and the host is
// asked to resize (request_resize), since can_resize stays false; what is
// no factor is refused. set_size takes the panel's own size only.
TEST_F(ClapWindowTest, SetScaleIsTakenAndTheHostAskedToResizeToIt)
{
    tyx::test::ScopedDesktopDpi desktop(nullptr);
    using Size = std::pair<uint32_t, uint32_t>;
    auto size = [this] {
        Size s{0, 0};
        EXPECT_TRUE(gui->get_size(instance->plugin, &s.first, &s.second));
        return s;
    };
    auto shown = [this] {
        XWindowAttributes attributes{};
        const std::vector<Window> child = children();
        if (child.size() != 1 || !XGetWindowAttributes(display, child[0], &attributes)) return Size{0, 0};
        return Size{(uint32_t)attributes.width, (uint32_t)attributes.height};
    };
    EXPECT_FALSE(gui->set_scale(instance->plugin, 2.0)) << "no panel yet";
    ASSERT_TRUE(gui->create(instance->plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_TRUE(gui->set_scale(instance->plugin, 2.0));
    EXPECT_EQ(size(), Size(1740, 202));
    EXPECT_FALSE(gui->can_resize(instance->plugin));
    clap_window_t window;
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    ASSERT_TRUE(gui->set_parent(instance->plugin, &window) && gui->show(instance->plugin));
    pump(60);
    EXPECT_EQ(shown(), Size(1740, 202));
    EXPECT_TRUE(host.resizeRequests.empty()) << "the host was told the size before it made the window";

    const struct {
        double factor;
        bool taken;
        Size size;
    } steps[] = {
        {1.5, true, {1305, 152}},  {0.0, false, {1305, 152}},      {-2.0, false, {1305, 152}},
        {NAN, false, {1305, 152}}, {INFINITY, false, {1305, 152}}, {1.5, true, {1305, 152}},
        {1.0, true, {870, 101}},
    };
    std::vector<Size> asked;
    for (const auto& step : steps) {
        EXPECT_EQ(step.taken, gui->set_scale(instance->plugin, step.factor)) << step.factor;
        pump(60);
        if (asked.empty() || asked.back() != step.size) asked.push_back(step.size);
        EXPECT_EQ(size(), step.size) << step.factor;
        EXPECT_EQ(shown(), step.size) << step.factor;
        EXPECT_EQ(host.resizeRequests, asked) << step.factor;
    }
    EXPECT_TRUE(gui->set_size(instance->plugin, 870, 101));
    EXPECT_FALSE(gui->set_size(instance->plugin, 1740, 202));
    gui->destroy(instance->plugin);
}
