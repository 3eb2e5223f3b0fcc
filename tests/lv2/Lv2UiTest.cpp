// The panel as an LV2 host opens it: the bundle's lv2ui_descriptor, given
// instance-access, a parent window on a display of the test's own, ui:resize
// and a write function; driven by idle calls while xdotool drags a knob.
// Real windows: labelled xvfb, skipped without a display.
#include "CControl.h"
#include "Editor.h"
#include "Lv2Plugin.h"
#include "Lv2TestHost.h"

#include <gtest/gtest.h>

#include "DisplayAvailable.h"
#include "ShellCommands.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tyx::test {
namespace {

struct PortWrite {
    uint32_t port;
    float value;
};

// Stands in for the host's side of the UI. Its address is handed out both as the controller and as
// the resize handle, and the static callbacks cast it back, so it must stay alive until the panel
// is cleaned up.
struct UiHost {
    std::vector<PortWrite> writes;
    int width = 0, height = 0;

    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        // Protocol 0 is LV2's plain float value for a control port; other messages are not
        // recorded.
        if (protocol == 0 && size == sizeof(float))
            static_cast<UiHost*>(controller)->writes.push_back({port, *static_cast<const float*>(buffer)});
    }
    static int resize(LV2UI_Feature_Handle handle, int width, int height)
    {
        auto* self = static_cast<UiHost*>(handle);
        self->width = width;
        self->height = height;
        return 0;
    }
};

// Gives each test a parent window and the UI descriptor from the bundle. The world is a member, so
// it is loaded before SetUp runs, even for a test that is then skipped.
class Lv2UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!displayAvailable()) GTEST_SKIP() << "no X display";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 900, 120, 0, 0, 0x808080);
        XMapWindow(display, parent);
        // Waits until the server has created the window, so that its id is already valid for a
        // panel using another X connection.
        XSync(display, False);
        library = dlopen(TYX70_LV2_BUNDLE "/Tyx70-lv2.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto entry = reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(dlsym(library, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        // A null at index 1 marks the end of the list: the bundle offers exactly one UI.
        EXPECT_EQ(entry(1), nullptr);
    }
    // Also runs after a skip or a failed assertion in SetUp, hence the checks for null. The test's
    // own local instance has been destroyed by then.
    void TearDown() override
    {
        if (library) dlclose(library);
        if (display) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }

    LV2UI_Handle open(Lv2Instance& plugin, UiHost& host, LV2UI_Widget& widget, bool withInstance = true)
    {
        // The feature structs are members so that they outlive this call; only the array of
        // pointers to them is local.
        resizeFeature = {&host, UiHost::resize};
        features[0] = {LV2_INSTANCE_ACCESS_URI, plugin.handle()};
        features[1] = {LV2_UI__parent, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))};
        features[2] = {LV2_UI__resize, &resizeFeature};
        // Without instance access the first slot repeats the parent feature. A null there would
        // end the list early and hide the parent and resize features too.
        const LV2_Feature* list[] = {withInstance ? &features[0] : &features[1], &features[1], &features[2], nullptr};
        return descriptor->instantiate(descriptor, "https://tyx-auralworks.net/lv2/tyx70", TYX70_LV2_BUNDLE,
                                       UiHost::write, &host, &widget, list);
    }

    Display* display = nullptr;
    Window parent = 0;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Resize resizeFeature{};
    LV2_Feature features[3] = {};
    Lv2World world{TYX70_LV2_BUNDLE};
};

TEST_F(Lv2UiTest, KnobDraggedWithTheMouseWritesThePortTheHostHolds)
{
    Lv2Instance plugin(world, 44100.0);
    ASSERT_TRUE(plugin.valid());
    UiHost host;
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle ui = open(plugin, host, widget);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(host.width, Editor::kWidth);
    EXPECT_EQ(host.height, Editor::kHeight);
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);

    // The widget is the panel's own child window of the host's parent.
    const Window child = (Window)(uintptr_t)widget;
    Window root = 0, parentOfChild = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, child, &root, &parentOfChild, &children, &count);
    if (children) XFree(children);
    EXPECT_EQ(parentOfChild, parent);

    // Fbck's knob: press in its middle, drag 60 pixels up, release, all by
    // a background xdotool while the host keeps calling idle.
    auto& effect = static_cast<lv2::Lv2Plugin*>(plugin.handle())->effect();
    auto* editor = dynamic_cast<Editor*>(effect.getEditor());
    ASSERT_NE(editor, nullptr);
    // Lets the panel work off its pending window events before the mouse arrives.
    for (int i = 0; i < 5; ++i)
        idle->idle(ui);
    // The knob's rectangle is in panel coordinates, while xdotool moves in screen coordinates, so
    // its middle is translated to the root window. A knob from 40 to 80 is pressed at 60 plus the
    // panel's offset.
    const CRect& knob = editor->controlForParameter(kFbck)->getViewSize();
    int x = 0, y = 0;
    Window ignored;
    XTranslateCoordinates(display, child, DefaultRootWindow(display), (knob.left + knob.right) / 2,
                          (knob.top + knob.bottom) / 2, &x, &y, &ignored);
    // Y grows downwards, so going up means subtracting: first 30, then 60. The pauses leave time
    // for several idle calls between the steps.
    const std::string drag = "xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
                             " mousedown 1 sleep 0.1 mousemove --sync " + std::to_string(x) + " " +
                             std::to_string(y - 30) + " sleep 0.1 mousemove --sync " + std::to_string(x) + " " +
                             std::to_string(y - 60) + " sleep 0.1 mouseup 1";
    const pid_t child_pid = start(drag);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool done = false;
    // Ends once xdotool has exited and at least one write has arrived, or after ten seconds. Idle
    // must keep being called here, since the panel handles its events in this thread.
    while (std::chrono::steady_clock::now() < deadline) {
        idle->idle(ui);
        if (!done && waitpid(child_pid, &status, WNOHANG) == child_pid) done = true;
        if (done && !host.writes.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // After a timeout the child is still waited for, so status is filled in before it is tested.
    if (!done) waitpid(child_pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << drag;
    // Collects writes still on their way, so that the last one recorded is the final value.
    for (int i = 0; i < 5; ++i)
        idle->idle(ui);

    ASSERT_FALSE(host.writes.empty());
    for (const PortWrite& w : host.writes)
        EXPECT_EQ(w.port, (uint32_t)kFbck); // only the knob that moved
    const float written = host.writes.back().value;
    EXPECT_GT(written, 0.0f); // factory program 0 has no feedback
    EXPECT_LE(written, 1.0f);
    EXPECT_EQ(written, effect.getParameter(kFbck)); // the port shows what the effect now holds

    // The host hands the port back in the next run: nothing changes.
    plugin.setPort("fbck", written);
    // The UI's write only reached the UiHost, so without the setPort above the plug-in's port
    // would still hold its old value during this run.
    std::vector<float> in(64), outL(64), outR(64);
    plugin.run(in.data(), in.data(), outL.data(), outR.data(), 64);
    EXPECT_EQ(effect.getParameter(kFbck), written);

    descriptor->cleanup(ui);
    // The editor can still be asked after cleanup because it is reached through the effect, which
    // lives as long as the plug-in.
    EXPECT_FALSE(editor->isOpen());
}

TEST_F(Lv2UiTest, WithoutInstanceAccessThereIsNoPanelAndThePluginStillPlays)
{
    Lv2Instance plugin(world, 44100.0);
    ASSERT_TRUE(plugin.valid());
    UiHost host;
    LV2UI_Widget widget = nullptr;
    EXPECT_EQ(open(plugin, host, widget, false), nullptr);
    std::vector<float> in(64, 0.25f), outL(64), outR(64);
    // With mix at 0 the steady 0.25 input should come through, so a positive last sample shows
    // that audio still runs without a panel.
    plugin.setPort("mix", 0.0f);
    plugin.run(in.data(), in.data(), outL.data(), outR.data(), 64);
    EXPECT_GT(outL[63], 0.0f);
}

TEST_F(Lv2UiTest, OnePanelPerInstanceAndItOpensAgainAfterClosing)
{
    Lv2Instance plugin(world, 44100.0);
    ASSERT_TRUE(plugin.valid());
    UiHost host;
    LV2UI_Widget first = nullptr, second = nullptr;
    LV2UI_Handle ui = open(plugin, host, first);
    ASSERT_NE(ui, nullptr);
    // Refused while the first panel is open; after its cleanup the same instance accepts a new
    // one.
    EXPECT_EQ(open(plugin, host, second), nullptr);
    descriptor->cleanup(ui);
    ui = open(plugin, host, second);
    ASSERT_NE(ui, nullptr);
    descriptor->cleanup(ui);
}

} // namespace
} // namespace tyx::test
