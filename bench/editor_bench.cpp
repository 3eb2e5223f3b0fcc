// The editor's idle cost with the real panel (Tyx70's 28 controls and
// artwork, and the preset strip's 14) in the headless backend: an idle where
// nothing changed (draws nothing, no blit), an idle where the meter and the
// display change (only those views are drawn), one where the strip's
// controller display and a button's mouse-over frame change, and a full
// redraw of the window. The engine's
// snapshot is scripted so each case changes exactly what it names. Each at
// 100, 150 and 200 % (the argument).
#include "CFrame.h"
#include "Editor.h"
#include "HeadlessBackend.h"
#include "Platform.h"
#include "Scale.h"
#include "Tyx.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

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

struct OpenPanel {
    explicit OpenPanel(int percent)
    {
        auto owned = std::make_unique<tyx::gui::HeadlessBackend>();
        backend = owned.get();
        platform.emplace(tyx::os::Services{nullptr, nullptr, nullptr, nullptr, &backend->clock});
        effect = std::make_unique<ScriptedTyx>(host);
        editor = static_cast<tyx::Editor*>(effect->getEditor());
        editor->setWindowBackend(std::move(owned));
        editor->setHostScale(percent / 100.0);
        editor->open(&parent);
        idle();
        idle();
    }
    ~OpenPanel() { editor->close(); }
    void idle()
    {
        backend->clock.advance(20);
        editor->idle();
    }

    int parent = 0;
    tyx::gui::HeadlessBackend* backend = nullptr;
    std::optional<tyx::os::ScopedPlatform> platform;
    std::unique_ptr<ScriptedTyx> effect;
    tyx::Editor* editor = nullptr;
};

void reportBlits(benchmark::State& state, const OpenPanel& panel, int32_t blitsBefore)
{
    state.counters["blits/idle"] = benchmark::Counter(static_cast<double>(panel.backend->blitCount() - blitsBefore),
                                                      benchmark::Counter::kAvgIterations);
    double pixels = 0.0; // of the last blit's rectangles
    for (const CRect& area : panel.backend->lastBlitAreas())
        pixels += static_cast<double>(area.width()) * area.height();
    state.counters["last blit px"] = pixels;
    state.counters["rectangles"] = static_cast<double>(panel.backend->lastBlitAreas().size());
}

void BM_EditorIdleNothingChanged(benchmark::State& state)
{
    OpenPanel panel(static_cast<int>(state.range(0)));
    const int32_t blits = panel.backend->blitCount();
    for (auto _ : state)
        panel.idle();
    reportBlits(state, panel, blits);
}
BENCHMARK(BM_EditorIdleNothingChanged)->Arg(100)->Arg(150)->Arg(200);

void BM_EditorIdleMeterAndDisplay(benchmark::State& state)
{
    OpenPanel panel(static_cast<int>(state.range(0)));
    const int32_t blits = panel.backend->blitCount();
    int i = 0;
    for (auto _ : state) {
        // A new running delay and a peak that moves the meter every idle.
        panel.effect->shown.currentDelayMs = 400 + (i % 2) * 111;
        panel.effect->shown.level = (i % 2) ? 1.0f : 0.0f;
        ++i;
        panel.idle();
    }
    reportBlits(state, panel, blits);
}
BENCHMARK(BM_EditorIdleMeterAndDisplay)->Arg(100)->Arg(150)->Arg(200);

// The pointer between the Fbck knob (bound to a controller) and the bank
// load button: each idle the controller display and the button's
// mouse-over frame change.
void BM_EditorIdleStripHoverAndMidiDisplay(benchmark::State& state)
{
    const int percent = static_cast<int>(state.range(0));
    OpenPanel panel(percent);
    panel.effect->bindController(6, 7);
    const int32_t blits = panel.backend->blitCount();
    int i = 0;
    for (auto _ : state) {
        if (i++ % 2)
            panel.backend->setPointer(tyx::gui::scaled(217, percent), tyx::gui::scaled(42, percent), 0); // Fbck
        else
            panel.backend->setPointer(tyx::gui::scaled(346, percent), tyx::gui::scaled(93, percent), 0); // bank load
        panel.idle();
    }
    reportBlits(state, panel, blits);
}
BENCHMARK(BM_EditorIdleStripHoverAndMidiDisplay)->Arg(100)->Arg(150)->Arg(200);

void BM_EditorFullRedraw(benchmark::State& state)
{
    OpenPanel panel(static_cast<int>(state.range(0)));
    const int32_t blits = panel.backend->blitCount();
    for (auto _ : state) {
        panel.editor->getFrame()->setDirty(true);
        panel.idle();
    }
    reportBlits(state, panel, blits);
}
BENCHMARK(BM_EditorFullRedraw)->Arg(100)->Arg(150)->Arg(200);

} // namespace

BENCHMARK_MAIN();
