// The panel's binary as a host without instance-access opens it: the
// bundle's lv2ui_descriptor given only ui:parent, ui:idleInterface and
// urid:map; the host's write_function puts port values into the plug-in's
// ports and messages into its control sequence, and after each block the
// host hands the panel what changed: the control ports and the notify
// port's messages (port_event). The plug-in runs in the same test through
// lilv (Lv2TestHost), the panel in a real window that xdotool drives, with
// a stand-in zenity first on PATH for the file dialogs. Labelled xvfb;
// skipped without a display.
#include <gtest/gtest.h> // before Xlib.h, whose None would clash with gtest's

#include "CControl.h"
#include "COptionMenu.h"
#include "CTextEdit.h"
#include "Editor.h"
#include "FileContents.h"
#include "Lv2Plugin.h"
#include "Lv2PortMap.h"
#include "Lv2TestHost.h"
#include "Lv2Ui.h"
#include "PluginCore.h"
#include "PresetFiles.h"
#include "ShellCommands.h"
#include "TempFolder.h"

#include "DisplayAvailable.h"
#include "ScopedDesktopDpi.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tyx::test {
namespace {

using Clock = std::chrono::steady_clock;

// Logs its arguments and prints the answer file (none: cancelled).
constexpr const char* kFakeZenity = R"(#!/bin/sh
dir=$(dirname "$0")
if [ "$1" = "--help-all" ]; then echo "--confirm-overwrite --attach=WINDOW --no-markup"; exit 0; fi
printf '%s\n' "$*" >> "$dir/calls"
[ -s "$dir/answer" ] || exit 1
cat "$dir/answer"
)";

// Button centres in the panel's window.
constexpr int kStripV = 93;
constexpr int kBankLoad = 346, kStepperNext = 273, kLearn = 824;

class Lv2UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!displayAvailable()) GTEST_SKIP() << "no X display";
        folder.emplace("tyx-lv2-ui");
        dir = folder->path();
        char here[4096];
        if (getcwd(here, sizeof here)) startDirectory = here; // a file chosen makes its folder current
        writeFile(dir + "/zenity", kFakeZenity);
        ::chmod((dir + "/zenity").c_str(), 0755);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        setenv("PATH", (dir + ":" + oldPath).c_str(), 1);

        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 20, 20, 900, 120, 0, 0, 0x808080);
        XMapWindow(display, parent);
        XSync(display, False);
        library = dlopen(TYX70_LV2_BUNDLE "/Tyx70-lv2-ui.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto entry = reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(dlsym(library, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(entry(1), nullptr);
        idle = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
        ASSERT_NE(idle, nullptr);
        plugin.emplace(world, 44100.0);
        ASSERT_TRUE(plugin->valid());
    }
    void TearDown() override
    {
        if (ui) descriptor->cleanup(ui);
        bridge.reset();
        plugin.reset();
        if (library) dlclose(library);
        if (display) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
        if (!oldPath.empty()) setenv("PATH", oldPath.c_str(), 1);
        if (!startDirectory.empty() && chdir(startDirectory.c_str()) != 0) ADD_FAILURE() << "cannot go back";
    }

    // The UI with the three features and, where given, more of them.
    void openUi(const std::vector<const LV2_Feature*>& more = {})
    {
        features[0] = {LV2_UI__parent, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))};
        features[1] = {LV2_UI__idleInterface, nullptr};
        features[2] = {LV2_URID__map, world.mapFeature()};
        std::vector<const LV2_Feature*> list{&features[0], &features[1], &features[2]};
        list.insert(list.end(), more.begin(), more.end());
        list.push_back(nullptr);
        bridge.emplace(world, *plugin, [this](uint32_t port, uint32_t size, uint32_t protocol, const void* data) {
            descriptor->port_event(ui, port, size, protocol, data);
        });
        ui = descriptor->instantiate(descriptor, "https://tyx-auralworks.net/lv2/tyx70", TYX70_LV2_BUNDLE,
                                     Lv2PanelBridge::write, &*bridge, &widget, list.data());
        ASSERT_NE(ui, nullptr);
        ASSERT_TRUE(cycleUntil([&] { return panel().remote().hasStatus(); }));
    }

    // One block of the plug-in, what changed handed to the panel, one idle.
    void cycle()
    {
        bridge->cycle();
        idle->idle(ui);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    bool cycleUntil(const std::function<bool()>& done, int seconds = 10)
    {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end) {
            if (done()) return true;
            cycle();
        }
        return done();
    }
    // Runs an xdotool command in the background while the host cycles.
    void drive(const std::string& command)
    {
        const pid_t child = start(command);
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0)
            cycle();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        for (int i = 0; i < 10; ++i)
            cycle();
    }
    void clickAt(int h, int v)
    {
        drive("xdotool mousemove --window " + hex(window()) + " " + std::to_string(h) + " " + std::to_string(v) +
              " mousedown 1 sleep 0.1 mouseup 1");
    }
    int dialogCalls() const
    {
        std::istringstream lines(readFile(dir + "/calls"));
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            ++count;
        return count;
    }

    lv2::Lv2Ui& panel() { return *static_cast<lv2::Lv2Ui*>(ui); }
    PluginCore& core() { return static_cast<lv2::Lv2Plugin*>(plugin->handle())->core(); }
    Window window() const { return (Window)(uintptr_t)widget; }
    std::string programName(int program)
    {
        char name[CProgram::kNameSize];
        core().programName(program, name);
        return name;
    }
    // The host's ports hold the values of the plug-in's current program.
    bool portsShowCurrentProgram()
    {
        const CProgram* program = core().program(core().currentProgram());
        for (int p = 0; p < kNumSoundParameters; ++p) {
            const float held = core().parameter(p);
            if (p == kDlyTime && (core().parameter(kDlyClk) >= 0.5f || core().parameter(kRptInf) >= 0.5f)) continue;
            if (plugin->port((uint32_t)p) != lv2::toPortValue(p, held)) return false;
            // The program keeps a switch as it was given (0.25, 0.75); the
            // plug-in shows it as 0 or 1.
            if (!isSwitchParameter(p) && held != program->getValue(p)) return false;
        }
        return true;
    }
    std::string nameField() { return panel().editor().getProgramNameEdit()->getText(); }

    std::optional<TempFolder> folder;
    std::string dir, oldPath, startDirectory;
    Display* display = nullptr;
    Window parent = 0;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    LV2_Feature features[3] = {};
    Lv2World world{TYX70_LV2_BUNDLE};
    std::optional<Lv2Instance> plugin;
    LV2UI_Handle ui = nullptr;
    LV2UI_Widget widget = nullptr;
    std::optional<Lv2PanelBridge> bridge;
};

TEST_F(Lv2UiTest, KnobDraggedWithTheMouseWritesThePortAndThePluginTakesIt)
{
    // The host's ui:touch, which hears the gesture around the writes.
    std::vector<std::pair<uint32_t, bool>> touches;
    LV2UI_Touch touch{&touches, [](LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
                          static_cast<std::vector<std::pair<uint32_t, bool>>*>(handle)->emplace_back(port, grabbed);
                      }};
    const LV2_Feature touchFeature{LV2_UI__touch, &touch};
    openUi({&touchFeature});
    // The widget is the panel's own child window of the host's parent.
    Window root = 0, parentOfChild = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, window(), &root, &parentOfChild, &children, &count);
    if (children) XFree(children);
    EXPECT_EQ(parentOfChild, parent);

    bridge->portWrites.clear();
    const CRect& knob = panel().editor().controlForParameter(kFbck)->getViewSize();
    const int x = (knob.left + knob.right) / 2, y = (knob.top + knob.bottom) / 2;
    const std::string at = "xdotool mousemove --window " + hex(window()) + " ";
    drive(at + std::to_string(x) + " " + std::to_string(y) + " mousedown 1 sleep 0.1 " + "mousemove --window " +
          hex(window()) + " " + std::to_string(x) + " " + std::to_string(y - 30) + " sleep 0.1 mousemove --window " +
          hex(window()) + " " + std::to_string(x) + " " + std::to_string(y - 60) + " sleep 0.1 mouseup 1");

    ASSERT_FALSE(bridge->portWrites.empty());
    for (uint32_t port : bridge->portWrites)
        EXPECT_EQ(port, (uint32_t)kFbck); // only the knob that moved
    const float written = plugin->port((uint32_t)kFbck);
    EXPECT_GT(written, 0.0f); // factory program 0 has no feedback
    EXPECT_LE(written, 1.0f);
    EXPECT_EQ(core().parameter(kFbck), written);                                  // the plug-in took the port
    EXPECT_EQ(core().program(core().currentProgram())->getValue(kFbck), written); // and its program keeps it
    const std::vector<std::pair<uint32_t, bool>> grabbedAndReleased{{kFbck, true}, {kFbck, false}};
    EXPECT_EQ(touches, grabbedAndReleased) << "the drag is one gesture on the host's port";
}

TEST_F(Lv2UiTest, ProgramChosenFromTheListOrTheStepperMovesThePortsAndShowsItsName)
{
    openUi();
    // The list: entry 5, as the list reports a choice.
    COptionMenu* menu = panel().editor().getProgramMenu();
    ASSERT_NE(menu, nullptr);
    menu->setCurrent(5);
    panel().editor().valueChanged(menu);
    ASSERT_TRUE(cycleUntil([&] { return core().currentProgram() == 5 && portsShowCurrentProgram(); }));
    EXPECT_EQ(nameField(), "light flanger");
    EXPECT_EQ(programName(0), "*init"); // program 0 kept its own values and name
    const CProgram* first = core().program(0);
    for (int p = 0; p < kNumSoundParameters; ++p)
        EXPECT_EQ(first->getValue(p), kFactoryPrograms[0].values[p]) << kParameters[p].name;

    // The stepper, clicked: another program, and again everything agrees.
    clickAt(kStepperNext, kStripV);
    ASSERT_TRUE(cycleUntil([&] { return core().currentProgram() != 5 && portsShowCurrentProgram(); }));
    ASSERT_TRUE(cycleUntil([&] { return nameField() == programName(core().currentProgram()); }));
}

TEST_F(Lv2UiTest, BankLoadedThroughTheDialogReachesThePluginWholeAndADamagedOneIsRefused)
{
    openUi();
    BankRecords bank;
    for (int i = 0; i < kNumPrograms; ++i) {
        std::snprintf(bank.programs[i].name, sizeof bank.programs[i].name, "loaded %d", i);
        for (int p = 0; p < kNumSoundParameters; ++p)
            bank.programs[i].values[p] = kFactoryPrograms[(i + 3) % kNumPrograms].values[p];
    }
    uint8_t bytes[kBankFileSize];
    encodeBank(bank, bytes);
    writeFile(dir + "/mine.tyb", std::string((const char*)bytes, sizeof bytes));
    writeFile(dir + "/answer", dir + "/mine.tyb\n");
    clickAt(kBankLoad, kStripV);
    ASSERT_TRUE(cycleUntil([&] { return programName(16) == "loaded 16"; }));
    ASSERT_TRUE(cycleUntil([&] { return nameField() == "loaded 0" && portsShowCurrentProgram(); }));
    EXPECT_EQ(core().currentProgram(), 0);
    EXPECT_EQ(core().parameter(kFbck), lv2::toParameterValue(kFbck, plugin->port((uint32_t)kFbck)));
    EXPECT_EQ(core().program(0)->getValue(kFbck), kFactoryPrograms[3].values[kFbck]);

    // A bank one byte short: nothing of it reaches the plug-in.
    writeFile(dir + "/short.tyb", std::string((const char*)bytes, sizeof bytes - 1));
    writeFile(dir + "/answer", dir + "/short.tyb\n");
    const int before = dialogCalls();
    clickAt(kBankLoad, kStripV);
    ASSERT_TRUE(cycleUntil([&] { return dialogCalls() > before; }));
    for (int i = 0; i < 20; ++i)
        cycle();
    EXPECT_EQ(programName(16), "loaded 16");
    EXPECT_EQ(nameField(), "loaded 0");
}

TEST_F(Lv2UiTest, LearnBindsTheControllerThatMovesNext)
{
    openUi();
    clickAt(kLearn, kStripV);
    ASSERT_TRUE(cycleUntil([&] { return core().learnArmed(); }));
    plugin->setPort("fbck", 0.3f); // the host moves Fbck: the learn target
    cycle();
    plugin->addMidi(0, 0xB0, 21, 64);
    ASSERT_TRUE(cycleUntil([&] { return core().controllerOf(kFbck) == 21; }));
    // The panel hears of it: learning ended, the display's controller.
    ASSERT_TRUE(cycleUntil([&] { return !panel().remote().learnArmed(); }));
    EXPECT_EQ(panel().remote().controllerOf(kFbck), 21);
    plugin->addMidi(0, 0xB0, 22, 64); // a second controller binds nothing
    for (int i = 0; i < 5; ++i)
        cycle();
    EXPECT_EQ(core().controllerOf(kFbck), 21);
}

// A panel closed and opened again (and a second one beside it) shows what
// the plug-in holds now, not what the first one left.
TEST_F(Lv2UiTest, PanelOpenedAgainShowsWhatThePluginHoldsNow)
{
    openUi();
    descriptor->cleanup(ui);
    ui = nullptr;
    core().selectProgram(11); // a host's preset, say, while no panel is open
    for (int i = 0; i < 3; ++i)
        bridge->cycle();
    openUi();
    ASSERT_TRUE(cycleUntil([&] { return nameField() == "lezlie"; }));
    EXPECT_EQ(panel().remote().currentProgram(), 11);
    EXPECT_EQ(panel().remote().parameter(kFbck), core().parameter(kFbck));
}

// A host's ui:resize that records what it is told.
struct ResizeRecorder {
    std::vector<std::pair<int, int>> sizes;
    LV2UI_Resize resize{this, [](LV2UI_Feature_Handle handle, int width, int height) {
                            static_cast<ResizeRecorder*>(handle)->sizes.emplace_back(width, height);
                            return 0;
                        }};
    LV2_Feature feature{LV2_UI__resize, &resize};
};

// One option of the host's, with its value held here.
struct ScaleOption {
    ScaleOption(LV2_URID key, LV2_URID type, uint32_t size, const void* data)
    {
        std::memcpy(value, data, size);
        options[0] = {LV2_OPTIONS_INSTANCE, 0, key, size, type, value};
        options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
    }
    // A copy holds its own value.
    ScaleOption(const ScaleOption& other)
        : ScaleOption(other.options[0].key, other.options[0].type, other.options[0].size, other.value)
    {}
    ScaleOption& operator=(const ScaleOption&) = delete;
    alignas(8) unsigned char value[8] = {};
    LV2_Options_Option options[2];
    LV2_Feature feature{LV2_OPTIONS__options, options};
};

class Lv2UiScaleTest : public Lv2UiTest {
protected:
    LV2_URID map(const char* uri) { return world.mapFeature()->map(world.mapFeature()->handle, uri); }
    ScaleOption floatOption(float factor) { return {map(LV2_UI__scaleFactor), map(LV2_ATOM__Float), 4, &factor}; }
    std::pair<int, int> windowSize()
    {
        XWindowAttributes attributes{};
        XSync(display, False);
        if (!XGetWindowAttributes(display, window(), &attributes)) return {0, 0};
        return {attributes.width, attributes.height};
    }
    const LV2_Options_Interface* optionsInterface() const
    {
        return static_cast<const LV2_Options_Interface*>(descriptor->extension_data(LV2_OPTIONS__interface));
    }
    ResizeRecorder resized;
};

using Sizes = std::vector<std::pair<int, int>>;

// The host's ui:scaleFactor at instantiation opens the panel at that scale
// and the host is told its size; a factor set later through the options
// interface changes it and the host is told again; what is no factor is
// refused and changes nothing.
TEST_F(Lv2UiScaleTest, TheHostsScaleOptionSizesThePanelAndEveryNewSizeIsTold)
{
    tyx::test::ScopedDesktopDpi desktop(nullptr);
    ScaleOption two = floatOption(2.0f);
    openUi({&resized.feature, &two.feature});
    EXPECT_EQ(resized.sizes, (Sizes{{1740, 202}}));
    EXPECT_EQ(windowSize(), std::make_pair(1740, 202));

    const LV2_Options_Interface* options = optionsInterface();
    ASSERT_NE(options, nullptr);
    ASSERT_NE(options->set, nullptr);
    const double factor = 1.5;
    const int32_t integer = 2;
    const float notANumber = NAN, zero = 0.0f;
    struct Step {
        const char* what;
        ScaleOption option;
        uint32_t status;
        Sizes told;
    };
    const Step steps[] = {
        {"1.5 as a double",
         {map(LV2_UI__scaleFactor), map(LV2_ATOM__Double), 8, &factor},
         LV2_OPTIONS_SUCCESS,
         {{1740, 202}, {1305, 152}}},
        {"an integer",
         {map(LV2_UI__scaleFactor), map(LV2_ATOM__Int), 4, &integer},
         LV2_OPTIONS_ERR_BAD_VALUE,
         {{1740, 202}, {1305, 152}}},
        {"not a number",
         {map(LV2_UI__scaleFactor), map(LV2_ATOM__Float), 4, &notANumber},
         LV2_OPTIONS_ERR_BAD_VALUE,
         {{1740, 202}, {1305, 152}}},
        {"zero",
         {map(LV2_UI__scaleFactor), map(LV2_ATOM__Float), 4, &zero},
         LV2_OPTIONS_ERR_BAD_VALUE,
         {{1740, 202}, {1305, 152}}},
        {"a float of the wrong size",
         {map(LV2_UI__scaleFactor), map(LV2_ATOM__Float), 8, &factor},
         LV2_OPTIONS_ERR_BAD_VALUE,
         {{1740, 202}, {1305, 152}}},
        {"another option",
         {map(LV2_UI__updateRate), map(LV2_ATOM__Float), 4, &zero},
         LV2_OPTIONS_SUCCESS,
         {{1740, 202}, {1305, 152}}},
        {"1.0", floatOption(1.0f), LV2_OPTIONS_SUCCESS, {{1740, 202}, {1305, 152}, {870, 101}}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.status, options->set(ui, step.option.options)) << step.what;
        for (int i = 0; i < 3; ++i)
            cycle();
        EXPECT_EQ(resized.sizes, step.told) << step.what;
        EXPECT_EQ(windowSize(), step.told.back()) << step.what;
    }
    EXPECT_EQ(options->set(ui, nullptr), LV2_OPTIONS_SUCCESS) << "no options at all";
}

// Without a scale from the host the desktop's Xft.dpi rules; the host's
// option beats it; and the panel works at its new size.
TEST_F(Lv2UiScaleTest, WithoutAScaleOptionTheDesktopsXftDpiRules)
{
    {
        tyx::test::ScopedDesktopDpi desktop(tyx::test::ScopedDesktopDpi::withDpi("144").c_str());
        openUi({&resized.feature});
        EXPECT_EQ(resized.sizes, (Sizes{{1305, 152}}));
        EXPECT_EQ(windowSize(), std::make_pair(1305, 152));
        descriptor->cleanup(ui);
        ui = nullptr;
    }
    tyx::test::ScopedDesktopDpi desktop(tyx::test::ScopedDesktopDpi::withDpi("192").c_str());
    ScaleOption one = floatOption(1.0f);
    resized.sizes.clear();
    openUi({&resized.feature, &one.feature});
    EXPECT_EQ(resized.sizes, (Sizes{{870, 101}}));
    EXPECT_EQ(windowSize(), std::make_pair(870, 101));
    ASSERT_TRUE(cycleUntil([&] { return panel().remote().hasStatus(); }));
}

} // namespace
} // namespace tyx::test
