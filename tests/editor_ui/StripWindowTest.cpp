// The preset strip in a real X11 window, reached through the built
// Tyx70.so as a host reaches it, with a stand-in `zenity` first on PATH
// that answers a path of the test's choosing and stays open while the
// test holds it. Labelled xvfb: run under `xvfb-run -a`; every test skips
// itself when no display can be opened.
#include <gtest/gtest.h> // before Xlib.h, whose None would clash with gtest's

#include "DisplayAvailable.h"
#include "FileContents.h"
#include "MidiEventList.h"
#include "ShellCommands.h"
#include "TempFolder.h"
#include "VersionOnlyHost.h"
#include "VstAbi.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using tyx::test::displayAvailable;
using tyx::test::hex;

using PluginMain = AEffect* (*)(audioMasterCallback);
using Clock = std::chrono::steady_clock;

bool exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Answers --help-all with the options it knows; otherwise logs its
// arguments, waits while the hold file exists, and prints the answer file.
constexpr const char* kFakeZenity = R"(#!/bin/sh
dir=$(dirname "$0")
if [ "$1" = "--help-all" ]; then echo "--confirm-overwrite --attach=WINDOW --no-markup"; exit 0; fi
printf '%s\n' "$*" >> "$dir/calls"
while [ -e "$dir/hold" ]; do sleep 0.02; done
[ -s "$dir/answer" ] || exit 1
cat "$dir/answer"
)";

class StripWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!displayAvailable()) GTEST_SKIP() << "no X display";
        folder.emplace("tyx-strip");
        dir = folder->path();
        char here[4096];
        if (getcwd(here, sizeof here)) startDirectory = here; // a file chosen makes its folder current
        tyx::test::writeFile(dir + "/zenity", kFakeZenity);
        ::chmod((dir + "/zenity").c_str(), 0755);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        setenv("PATH", (dir + ":" + oldPath).c_str(), 1);

        library = dlopen(TYX_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto pluginMain = reinterpret_cast<PluginMain>(dlsym(library, "VSTPluginMain"));
        ASSERT_NE(pluginMain, nullptr);
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 30, 30, 900, 130, 0, 0, 0x303030);
        XSelectInput(display, parent, StructureNotifyMask);
        XMapWindow(display, parent);
        XEvent event;
        do
            XWindowEvent(display, parent, StructureNotifyMask, &event);
        while (event.type != MapNotify);
        plugin = pluginMain(tyx::test::versionOnlyHost);
        ASSERT_NE(plugin, nullptr);
        dispatch(effOpen);
        ASSERT_EQ(dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))), 1);
        Window root = 0, up = 0, *list = nullptr;
        unsigned int count = 0;
        XSync(display, False);
        ASSERT_TRUE(XQueryTree(display, parent, &root, &up, &list, &count));
        ASSERT_EQ(count, 1u);
        child = list[0];
        XFree(list);
        idleFor(200);
    }
    void TearDown() override
    {
        if (plugin) dispatch(effClose);
        if (display) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
        if (library) dlclose(library);
        if (!oldPath.empty()) setenv("PATH", oldPath.c_str(), 1);
        if (!startDirectory.empty() && chdir(startDirectory.c_str()) != 0) ADD_FAILURE() << "cannot go back";
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0)
    {
        return plugin->dispatcher(plugin, opcode, index, value, ptr, opt);
    }
    // Idles as a host does; the longest single effEditIdle call is kept.
    void idleFor(int ms)
    {
        for (int waited = 0; waited < ms; waited += 20)
            idleOnce();
    }
    void idleOnce()
    {
        const auto start = Clock::now();
        dispatch(effEditIdle);
        longestIdle = std::max(longestIdle, Clock::now() - start);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Idles until `done` (at most 10 s).
    bool idleUntil(const std::function<bool()>& done)
    {
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end) {
            if (done()) return true;
            idleOnce();
        }
        return done();
    }
    // A click at (h, v) of the editor's window, idling while xdotool runs.
    void clickAt(int h, int v, const std::string& keys = "")
    {
        const std::string window = hex(child);
        std::string command = "xdotool mousemove --window " + window + " " + std::to_string(h) + " " +
                              std::to_string(v) + " " + (keys.empty() ? "" : "keydown " + keys + " ") +
                              "mousedown 1 sleep 0.1 mouseup 1" + (keys.empty() ? "" : " keyup " + keys);
        const pid_t xdotool = fork();
        if (xdotool == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        while (waitpid(xdotool, &status, WNOHANG) == 0)
            idleOnce();
        idleFor(100);
    }
    // What the editor's window shows in a rectangle, pixel by pixel.
    std::vector<unsigned long> pixels(int left, int top, int width, int height) const
    {
        XSync(display, False);
        std::vector<unsigned long> out;
        if (XImage* image = XGetImage(display, child, left, top, width, height, AllPlanes, ZPixmap)) {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    out.push_back(XGetPixel(image, x, y));
            XDestroyImage(image);
        }
        return out;
    }
    void moveTo(int h, int v)
    {
        ASSERT_EQ(
            std::system(("xdotool mousemove --window " + hex(child) + " " + std::to_string(h) + " " + std::to_string(v))
                            .c_str()),
            0);
        idleFor(100);
    }
    int dialogCalls() const
    {
        std::istringstream lines(tyx::test::readFile(dir + "/calls"));
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            ++count;
        return count;
    }
    // Answers the next dialog with `path`, after it was clicked at (h, v).
    void chooseThrough(int h, int v, const std::string& path)
    {
        tyx::test::writeFile(dir + "/answer", path + "\n");
        const int before = dialogCalls();
        clickAt(h, v);
        ASSERT_TRUE(idleUntil([&] { return dialogCalls() == before + 1; }));
    }

    std::optional<tyx::test::TempFolder> folder;
    std::string dir, oldPath, startDirectory;
    void* library = nullptr;
    AEffect* plugin = nullptr;
    Display* display = nullptr;
    Window parent = 0, child = 0;
    Clock::duration longestIdle{};
};

// Button centres in the editor's window.
constexpr int kStripV = 93;
constexpr int kBankLoad = 346, kBankSave = 372, kPresetLoad = 81, kPresetSave = 107;
constexpr int kMidiLoad = 656, kMidiSave = 682, kLearn = 824;

TEST_F(StripWindowTest, BankSaveAndLoadGoThroughTheDialogWithoutHoldingTheHost)
{
    const std::string bank = dir + "/my bank.tyb";
    tyx::test::writeFile(dir + "/hold", "");
    chooseThrough(kBankSave, kStripV, bank);
    // The dialog is up: the host's idle goes on, and another press does nothing.
    longestIdle = {};
    idleFor(300);
    clickAt(kBankLoad, kStripV);
    EXPECT_LT(longestIdle, std::chrono::milliseconds(100));
    EXPECT_EQ(dialogCalls(), 1);
    EXPECT_FALSE(exists(bank));
    EXPECT_NE(tyx::test::readFile(dir + "/calls").find("--attach=" + std::to_string(child)), std::string::npos);
    ::unlink((dir + "/hold").c_str());
    ASSERT_TRUE(idleUntil([&] { return tyx::test::readFile(bank).size() == 1637; }));
    EXPECT_EQ(tyx::test::readFile(bank), tyx::test::readFile(std::string(TYX_SOURCE_DIR) + "/presets/factory.tyb"));

    const float fbck = plugin->getParameter(plugin, 6);
    plugin->setParameter(plugin, 6, fbck > 0.5f ? 0.1f : 0.9f);
    chooseThrough(kBankLoad, kStripV, bank);
    EXPECT_TRUE(idleUntil([&] { return plugin->getParameter(plugin, 6) == fbck; }));
}

TEST_F(StripWindowTest, PresetAndMidiSettingsGoThroughTheirDialogs)
{
    const std::string preset = dir + "/one.tyx";
    chooseThrough(kPresetSave, kStripV, preset);
    ASSERT_TRUE(idleUntil([&] { return tyx::test::readFile(preset).size() == 101; }));
    const std::string bankBytes = tyx::test::readFile(std::string(TYX_SOURCE_DIR) + "/presets/factory.tyb");
    EXPECT_EQ(tyx::test::readFile(preset).substr(5), bankBytes.substr(5, 96)); // program 0's record
    const float mix = plugin->getParameter(plugin, 2);
    plugin->setParameter(plugin, 2, mix > 0.5f ? 0.1f : 0.9f);
    chooseThrough(kPresetLoad, kStripV, preset);
    EXPECT_TRUE(idleUntil([&] { return plugin->getParameter(plugin, 2) == mix; }));

    const std::string midi = dir + "/bindings.tym";
    const float binding = plugin->getParameter(plugin, 18 + 6);
    chooseThrough(kMidiSave, kStripV, midi);
    ASSERT_TRUE(idleUntil([&] { return tyx::test::readFile(midi).size() == 77; }));
    plugin->setParameter(plugin, 18 + 6, (40 + 0.5f) / 129.0f); // controller 40 drives Fbck
    ASSERT_NE(plugin->getParameter(plugin, 18 + 6), binding);
    chooseThrough(kMidiLoad, kStripV, midi);
    EXPECT_TRUE(idleUntil([&] { return plugin->getParameter(plugin, 18 + 6) == binding; }));
}

// The dialog stays open while the user steps to the next program: the
// preset is loaded into, or saved from, the program of the press.
TEST_F(StripWindowTest, APresetDialogKeepsTheProgramOfItsPressWhileTheStepperMoves)
{
    auto programName = [&](int index) {
        char name[64] = {};
        dispatch(effGetProgramNameIndexed, index, 0, name);
        return std::string(name);
    };
    auto currentName = [&] {
        char name[64] = {};
        dispatch(effGetProgramName, 0, 0, name);
        return std::string(name);
    };
    auto sound = [&] {
        std::vector<float> values;
        for (int i = 0; i < 18; ++i)
            values.push_back(plugin->getParameter(plugin, i));
        return values;
    };
    // The host sees one program: the strip's stepper selects among the 17.
    constexpr int kStepperLeft = 258, kStepperRight = 276;
    auto step = [&](int by) {
        for (int i = 0; i < (by < 0 ? -by : by); ++i)
            clickAt(by < 0 ? kStepperLeft : kStepperRight, kStripV);
    };
    const std::string bankBytes = tyx::test::readFile(std::string(TYX_SOURCE_DIR) + "/presets/factory.tyb");
    auto record = [&](int index) { return bankBytes.substr(5 + 96 * static_cast<size_t>(index), 96); };
    ASSERT_EQ(currentName(), programName(0));

    // Saved from program 5, with program 6 current when the dialog ends.
    const std::string saved = dir + "/five.tyx";
    step(5);
    ASSERT_EQ(currentName(), programName(5));
    tyx::test::writeFile(dir + "/hold", "");
    chooseThrough(kPresetSave, kStripV, saved);
    step(1);
    ASSERT_EQ(currentName(), programName(6));
    ::unlink((dir + "/hold").c_str());
    ASSERT_TRUE(idleUntil([&] { return tyx::test::readFile(saved).size() == 101; }));
    EXPECT_EQ(tyx::test::readFile(saved).substr(5), record(5));
    EXPECT_EQ(currentName(), programName(6));

    // Program 5's preset loaded while program 3 was current, program 4 when it ends.
    step(-2);
    const std::string four = programName(4);
    ASSERT_EQ(currentName(), four);
    const std::vector<float> fourValues = sound();
    step(-1);
    ASSERT_NE(programName(3), programName(5));
    tyx::test::writeFile(dir + "/hold", "");
    chooseThrough(kPresetLoad, kStripV, saved);
    step(1);
    ASSERT_EQ(currentName(), four);
    ::unlink((dir + "/hold").c_str());
    EXPECT_TRUE(idleUntil([&] { return programName(3) == programName(5); })) << programName(3);
    EXPECT_EQ(programName(4), four);
    EXPECT_EQ(currentName(), programName(5)) << "program 3, loaded and applied";
    step(1);
    EXPECT_EQ(currentName(), four);
    EXPECT_EQ(sound(), fourValues) << "program 4 kept its values";
}

TEST_F(StripWindowTest, ACancelledDialogChangesNothing)
{
    const float fbck = plugin->getParameter(plugin, 6);
    plugin->setParameter(plugin, 6, fbck > 0.5f ? 0.1f : 0.9f);
    const float changed = plugin->getParameter(plugin, 6);
    chooseThrough(kBankLoad, kStripV, ""); // an empty answer: the stand-in exits 1
    idleFor(200);
    EXPECT_EQ(plugin->getParameter(plugin, 6), changed);
}

TEST_F(StripWindowTest, TypingANameRenamesTheProgramAndGivesTheKeyboardBack)
{
    Window focusBefore = 0;
    int revert = 0;
    XGetInputFocus(display, &focusBefore, &revert);
    clickAt(182, kStripV); // the name field
    Window focusNow = 0;
    XGetInputFocus(display, &focusNow, &revert);
    EXPECT_EQ(focusNow, child); // the keyboard while editing
    const std::string window = hex(child);
    std::string command = "xdotool key --window " + window + " End";
    for (int i = 0; i < 30; ++i)
        command += " BackSpace";
    ASSERT_EQ(std::system(command.c_str()), 0);
    idleFor(100);
    ASSERT_EQ(std::system("xdotool type --delay 20 'Night Echo'"), 0);
    idleFor(100);
    EXPECT_EQ(dispatch(effEditKeyDown, 'x', 0, nullptr, 0), 1); // a host forwarding a key it saw too
    ASSERT_EQ(std::system("xdotool key Return"), 0);
    char name[64] = {};
    EXPECT_TRUE(idleUntil([&] {
        dispatch(effGetProgramName, 0, 0, name);
        return std::string(name) == "Night Echo";
    })) << name;
    XGetInputFocus(display, &focusNow, &revert);
    EXPECT_EQ(focusNow, focusBefore);
    // Not editing: a key from the host goes to nothing and is not taken.
    EXPECT_EQ(dispatch(effEditKeyDown, 'y', 0, nullptr, 0), 0);
}

TEST_F(StripWindowTest, LearnBindsTheControllerThatMovesNextAndTheDisplayNamesIt)
{
    auto display = [&] { return pixels(722, 88, 86, 10); };
    auto learnButton = [&] { return pixels(817, 86, 14, 14); };
    moveTo(217, 42); // over Fbck: the display names its controller (none yet)
    const auto unbound = display();
    moveTo(600, 5); // empty panel: blank
    const auto learnOff = learnButton();
    clickAt(kLearn, kStripV);
    moveTo(600, 5);
    const auto learnOn = learnButton();
    EXPECT_NE(learnOn, learnOff);
    plugin->setParameter(plugin, 6, 0.3f); // the host moves Fbck: the learn target
    moveTo(217, 42);
    tyx::test::MidiEventList controller21({{0xB0, 21, 64}});
    dispatch(effProcessEvents, 0, 0, controller21.events());
    idleFor(100);
    const float bound = plugin->getParameter(plugin, 18 + 6);
    EXPECT_EQ(static_cast<int>(bound * 129.0f), 21);
    EXPECT_NE(display(), unbound); // now it names controller 21
    moveTo(600, 5);
    EXPECT_EQ(learnButton(), learnOff);                      // learning ended: the button is off again
    tyx::test::MidiEventList controller22({{0xB0, 22, 64}}); // and a second controller binds nothing
    dispatch(effProcessEvents, 0, 0, controller22.events());
    EXPECT_EQ(plugin->getParameter(plugin, 18 + 6), bound);
}

} // namespace
