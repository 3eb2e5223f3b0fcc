// The editor's idle through a real X11 window (run it on an X server, e.g.
// Xvfb): the plug-in's panel opened in a host-like parent window, then a
// number of idles of one kind. Under callgrind with collection on the
// editor's idle only (bench/x11_idle_instructions.sh), the instructions of
// one idle are the total divided by the count.
//     x11_idle meter|full|none COUNT
// meter: the meter and the running delay change every idle (only those are
// drawn); full: the whole window is redrawn every idle; none: nothing changed.
#include "CFrame.h"
#include "Editor.h"
#include "HeadlessBackend.h"
#include "Platform.h"
#include "Tyx.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

class ScriptedTyx : public tyx::Tyx {
public:
    using Tyx::Tyx;
    tyx::DisplayState getDisplayState() override { return shown; }
    tyx::DisplayState shown{0.0f, 0.0f, 500, 500, false};
};

int usage()
{
    std::fprintf(stderr, "usage: x11_idle meter|full|none COUNT\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return usage();
    const char* kind = argv[1];
    const bool meter = std::strcmp(kind, "meter") == 0;
    const bool full = std::strcmp(kind, "full") == 0;
    if (!meter && !full && std::strcmp(kind, "none") != 0) return usage();
    const int count = std::atoi(argv[2]);

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_idle: no X display\n");
        return 1;
    }
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 870, 101, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);

    // A clock that moves only when told: each idle is 20 ms after the last,
    // whatever the time callgrind takes.
    tyx::gui::HeadlessClock clock;
    tyx::os::ScopedPlatform platform(tyx::os::Services{nullptr, nullptr, nullptr, nullptr, &clock});
    auto effect = std::make_unique<ScriptedTyx>(host);
    auto* editor = static_cast<tyx::Editor*>(effect->getEditor());
    if (!editor->open(reinterpret_cast<void*>(static_cast<uintptr_t>(parent)))) {
        std::fprintf(stderr, "x11_idle: the editor did not open\n");
        return 1;
    }
    for (int i = 0; i < 3; ++i) { // the first full picture and the Expose events
        clock.advance(20);
        editor->idle();
        XSync(display, False);
    }
    for (int i = 0; i < count; ++i) {
        if (meter) {
            effect->shown.currentDelayMs = 400 + (i % 2) * 111;
            effect->shown.level = (i % 2) ? 1.0f : 0.0f;
        }
        if (full) editor->getFrame()->setDirty(true);
        clock.advance(20);
        editor->idle();
    }
    XSync(display, False);
    editor->close();
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
    std::printf("x11_idle %s idles %d\n", kind, count);
    return 0;
}
