// The editor in a real X11 window, reached the way a host reaches it: the
// built Tyx70.so loaded with dlopen, its entry point called, the editor
// opened through effEditOpen into a parent window of the test's own, input
// from xdotool. Labelled xvfb: run under `xvfb-run -a`; every test skips
// itself when no display can be opened.
#include <gtest/gtest.h> // before Xlib.h, whose None would clash with gtest's

#include "DisplayAvailable.h"
#include "FileContents.h"
#include "ProcessResources.h"
#include "RecordingHost.h"
#include "ScopedEnvironment.h"
#include "ShellCommands.h"
#include "VstAbi.h"

#include <X11/Xlib.h>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using tyx::test::displayAvailable;
using tyx::test::hex;
using tyx::test::residentKilobytes;
using tyx::test::socketCount;
using tyx::test::start;
using tyx::test::threadCount;

using PluginMain = AEffect* (*)(audioMasterCallback);

// The editor's edit traffic for one parameter.
std::vector<tyx::test::HostCall> callsFor(const tyx::test::RecordingHost& host, VstInt32 index)
{
    std::vector<tyx::test::HostCall> out;
    for (const tyx::test::HostCall& call : host.editCalls())
        if (call.index == index) out.push_back(call);
    return out;
}

// Errors that reached the handler of this process's own connections.
std::vector<Display*> seenErrorDisplays;
int recordError(Display* display, XErrorEvent*)
{
    seenErrorDisplays.push_back(display);
    return 0;
}

class EditorWindowTest : public ::testing::Test {
protected:
    EditorWindowTest()
    {
        // Answers only the version, as a bare host does, and records.
        host.givesTime = false;
        host.sendsMidi = 0;
    }
    void SetUp() override
    {
        if (!displayAvailable()) GTEST_SKIP() << "no X display";
        library = dlopen(TYX_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        pluginMain = reinterpret_cast<PluginMain>(dlsym(library, "VSTPluginMain"));
        ASSERT_NE(pluginMain, nullptr);
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        previousHandler = XSetErrorHandler(recordError);
        const int screen = DefaultScreen(display);
        parent = XCreateSimpleWindow(display, RootWindow(display, screen), 30, 30, 900, 130, 0, 0, 0x303030);
        XSelectInput(display, parent, StructureNotifyMask);
        XMapWindow(display, parent);
        XEvent event;
        do
            XWindowEvent(display, parent, StructureNotifyMask, &event);
        while (event.type != MapNotify);
        XSync(display, False);
        host.calls.clear();
        seenErrorDisplays.clear();
    }
    void TearDown() override
    {
        if (plugin) dispatch(effClose);
        if (display) {
            XDestroyWindow(display, parent);
            XSync(display, False);
            XSetErrorHandler(previousHandler);
            XCloseDisplay(display);
        }
        if (library) dlclose(library);
    }

    AEffect* create()
    {
        plugin = pluginMain(tyx::test::RecordingHost::callback);
        if (plugin) dispatch(effOpen);
        return plugin;
    }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0)
    {
        const VstIntPtr answer = plugin->dispatcher(plugin, opcode, index, value, ptr, opt);
        if (opcode == effClose) plugin = nullptr;
        return answer;
    }
    void* parentHandle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(parent)); }
    bool openEditor() { return dispatch(effEditOpen, 0, 0, parentHandle()) == 1; }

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

    // Idles the editor as a host does (every 20 ms) until `child` is done,
    // then a little longer.
    void idleUntilDone(pid_t child)
    {
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0)
            idleFor(20);
        idleFor(200);
    }
    void idleFor(int ms)
    {
        for (int waited = 0; waited < ms; waited += 20) {
            dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    tyx::test::RecordingHost host;
    void* library = nullptr;
    PluginMain pluginMain = nullptr;
    AEffect* plugin = nullptr;
    Display* display = nullptr;
    Window parent = 0;
    XErrorHandler previousHandler = nullptr;
};

TEST_F(EditorWindowTest, AHostDragsTheFeedbackKnobAndClicksPower)
{
    ASSERT_NE(create(), nullptr);
    EXPECT_TRUE(plugin->flags & effFlagsHasEditor);
    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, 870);
    EXPECT_EQ(rect->bottom - rect->top, 101);
    ASSERT_TRUE(openEditor());
    const std::vector<Window> child = children();
    ASSERT_EQ(child.size(), 1u); // a plain child window, no XEmbed
    idleFor(200);

    plugin->setParameter(plugin, 6, 0.2f);
    const float before = plugin->getParameter(plugin, 6);
    idleFor(100);
    host.calls.clear();
    const std::string window = hex(child[0]);
    idleUntilDone(start("xdotool mousemove --window " + window + " 217 42 mousedown 1 sleep 0.2 mousemove --window " +
                        window + " 217 30 sleep 0.15 mousemove --window " + window + " 217 12 sleep 0.2 mouseup 1"));
    const float after = plugin->getParameter(plugin, 6);
    EXPECT_GT(after, before + 0.05f);
    std::vector<tyx::test::HostCall> knob = callsFor(host, 6);
    ASSERT_GE(knob.size(), 3u);
    EXPECT_EQ(knob.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(knob.back().opcode, audioMasterEndEdit);
    for (size_t i = 1; i + 1 < knob.size(); ++i)
        EXPECT_EQ(knob[i].opcode, audioMasterAutomate);
    EXPECT_FLOAT_EQ(knob[knob.size() - 2].opt, after);

    ASSERT_GE(plugin->getParameter(plugin, 14), 0.5f);
    host.calls.clear();
    idleUntilDone(start("xdotool mousemove --window " + window +
                        " 829 55 mousedown 1 sleep 0.1 mouseup 1")); // a press as long as a hand's
    EXPECT_LT(plugin->getParameter(plugin, 14), 0.5f);
    std::vector<tyx::test::HostCall> power = callsFor(host, 14);
    ASSERT_GE(power.size(), 3u);
    EXPECT_EQ(power.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(power.back().opcode, audioMasterEndEdit);
    EXPECT_FLOAT_EQ(power[power.size() - 2].opt, plugin->getParameter(plugin, 14));

    idleFor(100);
    const std::string shot = std::string(TYX_EDITOR_SHOT_DIR) + "/editor-x11.png";
    EXPECT_EQ(std::system(("import -window " + hex(parent) + " " + shot).c_str()), 0);

    dispatch(effEditClose);
    EXPECT_TRUE(children().empty());
    EXPECT_TRUE(seenErrorDisplays.empty());
}

// Clock mode at 120 BPM with a 3/16 note: one wheel notch up over the
// display moves the tempo one step from 120 (the sliders stand for the
// tempo), not from the root of the 375 ms delay.
TEST_F(EditorWindowTest, AWheelNotchInClockModeMovesTheTempoFromWhereItIs)
{
    ASSERT_NE(create(), nullptr);
    plugin->setParameter(plugin, 15, 1.0f);         // clock mode, tempo 120 (the host gives none)
    plugin->setParameter(plugin, 16, 1.5f / 5.0f);  // Num 3
    plugin->setParameter(plugin, 17, 7.5f / 13.0f); // Den 16
    auto noteAt = [](double bpm) { return static_cast<float>(3.0 * 240000.0 / (16.0 * bpm) / 3200.0); };
    ASSERT_NEAR(plugin->getParameter(plugin, 3), noteAt(120.0), 1e-6f);
    ASSERT_TRUE(openEditor());
    const std::vector<Window> child = children();
    ASSERT_EQ(child.size(), 1u);
    idleFor(200);
    idleUntilDone(start("xdotool mousemove --window " + hex(child[0]) + " 548 42 click 4"));
    const double p = std::sqrt(0.3) + 1.0 / 797.5;
    EXPECT_NEAR(plugin->getParameter(plugin, 3), noteAt(400.0 * p * p), 1e-5f) << "120.55 BPM";
    dispatch(effEditClose);
}

TEST_F(EditorWindowTest, OpeningAndClosingThreeHundredTimesLeavesNothingBehind)
{
    ASSERT_NE(create(), nullptr);
    for (int round = 0; round < 20; ++round) { // warm-up: caches, the first font use
        ASSERT_TRUE(openEditor());
        dispatch(effEditIdle);
        dispatch(effEditClose);
    }
    const int sockets = socketCount();
    const int threads = threadCount();
    const long resident = residentKilobytes();
    for (int round = 0; round < 300; ++round) {
        ASSERT_TRUE(openEditor()) << round;
        if (round % 50 == 0) {
            EXPECT_EQ(socketCount(), sockets + 1); // one connection of its own while open
            EXPECT_EQ(children().size(), 1u);
        }
        dispatch(effEditIdle);
        dispatch(effEditClose);
    }
    EXPECT_EQ(socketCount(), sockets);
    EXPECT_EQ(threadCount(), threads);
    EXPECT_TRUE(children().empty());
    // One frame's picture alone is 350 kB: a window left behind per round
    // would be 100 MB here.
    EXPECT_LT(residentKilobytes() - resident, 4096);

    // What hosts also do: open twice, close twice, close the effect with
    // the editor open.
    ASSERT_TRUE(openEditor());
    ASSERT_TRUE(openEditor());
    EXPECT_EQ(children().size(), 1u);
    EXPECT_EQ(socketCount(), sockets + 1);
    dispatch(effEditClose);
    dispatch(effEditClose);
    EXPECT_EQ(socketCount(), sockets);
    ASSERT_TRUE(openEditor());
    dispatch(effEditIdle);
    dispatch(effClose);
    EXPECT_EQ(socketCount(), sockets);
    EXPECT_TRUE(children().empty());
    EXPECT_TRUE(seenErrorDisplays.empty());
}

TEST_F(EditorWindowTest, BadParentsFailTheOpenAndSaySoWithoutReachingTheHostsErrorHandler)
{
    ASSERT_NE(create(), nullptr);
    const int sockets = socketCount();
    for (uintptr_t bad : {uintptr_t{0}, uintptr_t{0x7ffffff0}}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(bad)), 0) << bad;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot open the editor window"), std::string::npos) << said;
        EXPECT_EQ(socketCount(), sockets);
        dispatch(effEditIdle); // a host may idle a failed editor
        dispatch(effEditClose);
    }
    EXPECT_TRUE(seenErrorDisplays.empty()); // our handler never saw the plug-in's BadWindow
    ASSERT_TRUE(openEditor());              // and a good parent still works
    dispatch(effEditClose);
}

// A scanner without a display records an editor all the same (as for every
// other plug-in); opening it then fails cleanly and says why.
TEST_F(EditorWindowTest, WithoutADisplayTheEditorIsDeclaredAndOpeningSaysWhy)
{
    for (const char* value : {static_cast<const char*>(nullptr), ":97"}) { // unset; a server that is not there
        SCOPED_TRACE(value ? value : "unset");
        const tyx::test::ScopedEnvironment display{"DISPLAY", value ? std::optional<std::string>(value) : std::nullopt};
        ASSERT_NE(create(), nullptr);
        EXPECT_TRUE(plugin->flags & effFlagsHasEditor);
        ERect* rect = nullptr;
        EXPECT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1); // still answered
        testing::internal::CaptureStderr();
        EXPECT_EQ(dispatch(effEditOpen, 0, 0, parentHandle()), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot open the editor window"), std::string::npos) << said;
        dispatch(effEditIdle);
        dispatch(effEditClose);
        dispatch(effClose);
    }
}

} // namespace

#ifdef TYX_RENDER_EXE
namespace {

// tyx70-render --edit: the tool's own parent window, the user's click on
// Power, the window closed; the preset saved and the input rendered.
TEST_F(EditorWindowTest, TheRenderToolsEditWindowSavesWhatTheUserChose)
{
    const std::string folder = std::string(TYX_EDITOR_SHOT_DIR) + "/edit-" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
    const std::string tool = TYX_RENDER_EXE;
    const std::string plugin = std::string(" --plugin ") + TYX_PLUGIN_PATH;
    ASSERT_EQ(std::system((tool + " -q --demo-input " + folder + "/in.wav").c_str()), 0);
    const pid_t editing = start(tool + plugin + " -q --edit --save-preset " + folder + "/chosen.tyx " + folder +
                                "/in.wav " + folder + "/out.wav");
    const std::string user = "w=$(xdotool search --sync --name tyx70-render | head -1) && sleep 0.5 && "
                             "xdotool mousemove --window $w 829 55 mousedown 1 sleep 0.1 mouseup 1 && sleep 0.5 && "
                             "xdotool windowclose $w";
    ASSERT_EQ(std::system(("timeout 20 sh -c '" + user + "'").c_str()), 0);
    int status = -1;
    ASSERT_EQ(waitpid(editing, &status, 0), editing);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string bytes = tyx::test::readFile(folder + "/chosen.tyx");
    ASSERT_EQ(bytes.size(), 101u);
    EXPECT_EQ(std::string(bytes.data(), 4), "07xT");
    float power = 1.0f;
    std::memcpy(&power, bytes.data() + 5 + 24 + 4 * 14, 4);
    EXPECT_LT(power, 0.5f); // the click switched it off
    std::ifstream rendered(folder + "/out.wav", std::ios::binary | std::ios::ate);
    EXPECT_GT(static_cast<long>(rendered.tellg()), 1000000L);
    std::system(("rm -rf " + folder).c_str());
}

} // namespace
#endif
