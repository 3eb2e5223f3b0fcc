// The panel at 200 % in a real X11 window under the hand: the built Tyx70.so
// loaded as a host loads it, told its scale with REAPER's message, input
// from xdotool in physical pixels. The same gestures twice as far apart do
// what they do at 100 % (a knob drag, both halves of the mode switch and of
// the program stepper, the step buttons), the name field, the program list
// and a button's mouse-over area work, and a right press on an empty part of the panel opens the menu
// of scales, whose choice resizes the window through the host and is kept.
// Labelled xvfb: run under `xvfb-run -a`.
#include <gtest/gtest.h> // before Xlib.h, whose None would clash with gtest's

#include "DisplayAvailable.h"
#include "FileContents.h"
#include "FileSettingsStore.h"
#include "RecordingHost.h"
#include "ScopedDesktopDpi.h"
#include "SettingsKeys.h"
#include "ShellCommands.h"
#include "TempFolder.h"
#include "VstAbi.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using tyx::test::hex;
using tyx::test::ScopedDesktopDpi;
using Size = std::pair<int, int>;
using PluginMain = AEffect* (*)(audioMasterCallback);

constexpr VstInt32 kScaleIndex = 0x50726553;  // 'PreS'
constexpr VstIntPtr kScaleValue = 0x41654373; // 'AeCs'
constexpr const char* kChoiceValue = "panelscale";

// Logical points of the panel (its layout).
struct Point {
    int h, v;
};
constexpr Point kFbck{217, 42};
constexpr Point kModeLeft{460, 28}, kModeRight{469, 28};
constexpr Point kLeftStep{444, 46}, kRightStep{483, 46};
constexpr Point kStepperLeft{258, 93}, kStepperRight{276, 93};
constexpr Point kNameField{182, 93};
constexpr Point kProgramMenu{244, 93};
constexpr Point kEmptyPanel{20, 10};

class ScaledWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!tyx::test::displayAvailable()) GTEST_SKIP() << "no X display";
        library = dlopen(TYX_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        pluginMain = reinterpret_cast<PluginMain>(dlsym(library, "VSTPluginMain"));
        ASSERT_NE(pluginMain, nullptr);
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 1800, 260, 0, 0, 0x303030);
        XSelectInput(display, parent, StructureNotifyMask);
        XMapWindow(display, parent);
        XEvent event;
        do
            XWindowEvent(display, parent, StructureNotifyMask, &event);
        while (event.type != MapNotify);
        XSync(display, False);
        storeChoice(0);
    }
    void TearDown() override
    {
        closePlugin();
        if (display) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
        if (library) dlclose(library);
        storeChoice(0);
    }

    // A new instance, told `factor` by the host, its editor open.
    void openAt(float factor)
    {
        closePlugin();
        host.makeCurrent();
        plugin = pluginMain(tyx::test::RecordingHost::callback);
        ASSERT_NE(plugin, nullptr);
        dispatch(effOpen);
        ASSERT_EQ(dispatch(effVendorSpecific, kScaleIndex, kScaleValue, nullptr, factor), 1);
        percent = static_cast<int>(factor * 100.0f + 0.5f);
        ASSERT_EQ(dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))), 1);
        child = childWindow();
        ASSERT_NE(child, 0u);
        idleFor(200);
        host.calls.clear();
    }
    void closePlugin()
    {
        if (!plugin) return;
        dispatch(effEditClose);
        dispatch(effClose);
        plugin = nullptr;
    }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0)
    {
        return plugin->dispatcher(plugin, opcode, index, value, ptr, opt);
    }
    float parameter(int index) const { return plugin->getParameter(plugin, index); }

    Window childWindow() const
    {
        XSync(display, False);
        Window root = 0, up = 0, *list = nullptr, found = 0;
        unsigned int count = 0;
        if (XQueryTree(display, parent, &root, &up, &list, &count) && count == 1) found = list[0];
        if (list) XFree(list);
        return found;
    }
    Size windowSize() const
    {
        XSync(display, False);
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, child, &attributes) ? Size(attributes.width, attributes.height)
                                                                 : Size(0, 0);
    }

    // A logical point in the window's physical pixels: the middle of the
    // block of pixels it became.
    std::string at(Point p, int dh = 0, int dv = 0) const
    {
        const int inside = percent >= 200 ? 1 : 0;
        return std::to_string((p.h + dh) * percent / 100 + inside) + " " +
               std::to_string((p.v + dv) * percent / 100 + inside);
    }
    std::string move(Point p, int dh = 0, int dv = 0) const
    {
        return "mousemove --window " + hex(child) + " " + at(p, dh, dv) + " ";
    }
    // xdotool runs while the editor idles as a host idles it.
    void run(const std::string& commands)
    {
        const pid_t xdotool = tyx::test::start("xdotool " + commands);
        int status = 0;
        while (waitpid(xdotool, &status, WNOHANG) == 0)
            idleFor(20);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << commands;
        idleFor(200);
    }
    void click(Point p, int button = 1)
    {
        run(move(p) + "mousedown " + std::to_string(button) + " sleep 0.1 mouseup " + std::to_string(button));
    }
    void idleFor(int ms)
    {
        for (int waited = 0; waited < ms; waited += 20) {
            dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The preset strip's current program, by the name the host reads.
    std::string programName()
    {
        char name[64] = {};
        dispatch(effGetProgramName, 0, 0, name);
        return name;
    }

    static void storeChoice(uint32_t choice)
    {
        tyx::os::FileSettingsStore store;
        auto key = store.openForWrite(tyx::kProductKey);
        if (!key) key = store.createForWrite(tyx::kProductKey);
        ASSERT_TRUE(key && key->writeDword(kChoiceValue, choice));
    }
    static uint32_t storedChoice()
    {
        tyx::os::FileSettingsStore store;
        auto key = store.openForRead(tyx::kProductKey);
        uint32_t choice = 0;
        return key && key->readDword(kChoiceValue, choice) ? choice : 0;
    }

    ScopedDesktopDpi desktop{nullptr}; // no Xft.dpi: the host's hint alone
    tyx::test::RecordingHost host;
    void* library = nullptr;
    PluginMain pluginMain = nullptr;
    AEffect* plugin = nullptr;
    Display* display = nullptr;
    Window parent = 0, child = 0;
    int percent = 100;
};

TEST_F(ScaledWindowTest, AtTwiceTheSizeTheHandDoesWhatItDoesAt100Percent)
{
    std::vector<float> outcomes[2];
    std::vector<std::string> programs[2];
    for (int run = 0; run < 2; ++run) {
        openAt(run == 0 ? 1.0f : 2.0f);
        EXPECT_EQ(windowSize(), run == 0 ? Size(870, 101) : Size(1740, 202));
        std::vector<float>& out = outcomes[run];
        // A drag: one jump of 12 logical pixels up between two polls of the
        // knob's loop (24 physical at 200 %), so the accelerated drag sees the
        // same movement at both sizes.
        plugin->setParameter(plugin, 6, 0.2f);
        idleFor(100);
        this->run(move(kFbck) + "mousedown 1 sleep 0.3 " + move(kFbck, 0, -12) + "sleep 0.3 mouseup 1");
        out.push_back(parameter(6));
        click(kModeRight);
        out.push_back(parameter(15));
        click(kModeLeft);
        out.push_back(parameter(15));
        click(kRightStep);
        out.push_back(parameter(3));
        click(kLeftStep);
        click(kLeftStep);
        out.push_back(parameter(3));
        // The program stepper from the first program: three steps on, one back.
        programs[run].push_back(programName());
        for (int i = 0; i < 3; ++i)
            click(kStepperRight);
        programs[run].push_back(programName());
        click(kStepperLeft);
        programs[run].push_back(programName());
    }
    ASSERT_EQ(outcomes[0].size(), outcomes[1].size());
    for (size_t i = 0; i < outcomes[0].size(); ++i)
        EXPECT_FLOAT_EQ(outcomes[1][i], outcomes[0][i]) << "gesture " << i;
    EXPECT_EQ(programs[1], programs[0]);
    // Each did something (a panel deaf to the mouse would pass the comparison).
    EXPECT_GT(outcomes[0][0], 0.2f);
    EXPECT_GE(outcomes[0][1], 0.5f);
    EXPECT_LT(outcomes[0][2], 0.5f);
    EXPECT_NE(outcomes[0][3], outcomes[0][4]);
    ASSERT_EQ(programs[0].size(), 3u);
    EXPECT_NE(programs[0][1], programs[0][0]);
    EXPECT_NE(programs[0][2], programs[0][1]);
    EXPECT_NE(programs[0][2], programs[0][0]);
}

TEST_F(ScaledWindowTest, TheNameFieldAndTheProgramListAt200Percent)
{
    // The list opens below its control (239, 98 at 100 %), drawn at the
    // scale: its entry 9 is 14 logical pixels a row down from there.
    const Point entry9{239 + 20, 98 + 1 + 9 * 14 + 7};
    std::string chosen[2];
    for (int run = 0; run < 2; ++run) {
        openAt(run == 0 ? 1.0f : 2.0f);
        const std::string first = programName();
        this->run(move(kProgramMenu) + "mousedown 1 sleep 0.1 mouseup 1 sleep 0.3 " + move(entry9) +
                  "sleep 0.2 mousedown 1 sleep 0.1 mouseup 1");
        chosen[run] = programName();
        EXPECT_NE(chosen[run], first);
    }
    EXPECT_EQ(chosen[1], chosen[0]);

    click(kNameField);
    std::string keys = "key --window " + hex(child) + " End";
    for (int i = 0; i < 30; ++i)
        keys += " BackSpace";
    run(keys + " type --delay 20 Wide");
    run("key Return");
    EXPECT_EQ(programName(), "Wide");
}

// The bank-load button's mouse-over area (334, 86 to 359, 100 at 100 %,
// edges included) holds the pointer on the last of the two physical columns
// of its right edge at 200 %, not on the one past it, nor left of its left edge.
TEST_F(ScaledWindowTest, HoverFollowsThePointerInPhysicalPixels)
{
    openAt(2.0f);
    const auto button = [&] {
        XSync(display, False);
        std::vector<unsigned long> out;
        if (XImage* image = XGetImage(display, child, 668, 172, 50, 28, AllPlanes, ZPixmap)) {
            for (int y = 0; y < 28; ++y)
                for (int x = 0; x < 50; ++x)
                    out.push_back(XGetPixel(image, x, y));
            XDestroyImage(image);
        }
        return out;
    };
    const auto pointAt = [&](int h, int v) {
        run("mousemove --window " + hex(child) + " " + std::to_string(h) + " " + std::to_string(v));
    };
    pointAt(40, 20);
    const std::vector<unsigned long> resting = button();
    ASSERT_FALSE(resting.empty());
    pointAt(719, 186);
    const std::vector<unsigned long> hovered = button();
    EXPECT_NE(hovered, resting) << "the mouse-over frame";
    pointAt(720, 186);
    EXPECT_EQ(button(), resting) << "past the area";
    pointAt(668, 186);
    EXPECT_EQ(button(), hovered) << "its first column";
    pointAt(667, 186);
    EXPECT_EQ(button(), resting) << "left of it";
}

TEST_F(ScaledWindowTest, ARightPressOnAnEmptyPartOfThePanelChoosesTheScale)
{
    openAt(2.0f);
    // On a control: no menu (had one opened, it would swallow the press below).
    run(move(kFbck) + "mousedown 3 sleep 0.1 mouseup 3");
    EXPECT_EQ(windowSize(), Size(1740, 202));
    EXPECT_EQ(storedChoice(), 0u);

    // On the empty panel: the menu opens where it was pressed; "150 %" is its second entry.
    run(move(kEmptyPanel) + "mousedown 3 sleep 0.1 mouseup 3 sleep 0.3 " + move(kEmptyPanel, 20, 1 + 14 + 7) +
        "sleep 0.2 mousedown 1 sleep 0.1 mouseup 1");
    EXPECT_EQ(windowSize(), Size(1305, 152));
    ERect* r = nullptr;
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &r), 1);
    EXPECT_EQ(r->right - r->left, 1305);
    const std::vector<tyx::test::HostCall> asked = host.callsOf(audioMasterSizeWindow);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].index, 1305);
    EXPECT_EQ(asked[0].value, 152);
    EXPECT_EQ(storedChoice(), 150u);

    // A new instance opens at the choice, whatever the host says.
    percent = 150;
    openAt(2.0f);
    EXPECT_EQ(windowSize(), Size(1305, 152));
}

#ifdef TYX_RENDER_EXE
// tyx70-render --edit --scale 200: its window opens at 1740 x 202, and when
// the user chooses 150 % in the panel's menu the tool, as a host, resizes
// its window to the size the panel asks for.
TEST_F(ScaledWindowTest, TheRenderToolsEditWindowOpensAtTheScaleAndFollowsTheMenu)
{
    tyx::test::TempFolder scratch("tyx-edit-scale");
    const std::string sizes = scratch.path() + "/sizes.txt";
    const pid_t editing =
        tyx::test::start(std::string(TYX_RENDER_EXE) + " --plugin " + TYX_PLUGIN_PATH + " -q --edit --scale 200");
    // "150 %" is the menu's second entry: 20, 10 + 1 + 14 + 7 logical from where it opened.
    const std::string user = "w=$(xdotool search --sync --name tyx70-render | head -1) && sleep 0.5 && "
                             "xdotool getwindowgeometry $w | grep Geometry > " +
                             sizes +
                             " && "
                             "xdotool mousemove --window $w 41 21 mousedown 3 sleep 0.1 mouseup 3 sleep 0.3 "
                             "mousemove --window $w 81 65 sleep 0.2 mousedown 1 sleep 0.1 mouseup 1 && sleep 0.8 && "
                             "xdotool getwindowgeometry $w | grep Geometry >> " +
                             sizes + " && xdotool windowclose $w";
    const int ran = std::system(("timeout 20 sh -c '" + user + "'").c_str());
    int status = -1;
    if (ran != 0) kill(editing, SIGTERM);
    ASSERT_EQ(waitpid(editing, &status, 0), editing);
    ASSERT_EQ(ran, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(tyx::test::readFile(sizes), "  Geometry: 1740x202\n  Geometry: 1305x152\n");
    EXPECT_EQ(storedChoice(), 150u);
}
#endif

} // namespace
