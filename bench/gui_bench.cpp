// The editor's drawing cost: a full redraw of the 870 x 101 frame with its
// background and 30 controls (knobs, buttons, display digits, LEDs, a text
// display), and an idle in which one knob changed. Drawn with the embedded
// artwork where it exists, else with plain bitmaps of the same sizes.
#include "AEffGUIEditor.h"
#include "AudioEffectX.h"
#include "CAnimKnob.h"
#include "CBitmap.h"
#include "CFrame.h"
#include "CKickButton.h"
#include "CMovieBitmap.h"
#include "COnOffButton.h"
#include "CParamDisplay.h"
#include "HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

class BenchEffect : public AudioEffectX {
public:
    // One parameter is enough although control tags run up to 43: the controls are built without a
    // listener, so their values stay in the views.
    BenchEffect() : AudioEffectX(nullptr, 1, 1) {}
    void processReplacing(float**, float**, VstInt32) override {}
};

class BenchEditor : public AEffGUIEditor {
public:
    using AEffGUIEditor::AEffGUIEditor;
    void build()
    {
        open(nullptr);
        frame = new CFrame(CRect(0, 0, 870, 101), nullptr, this);
    }
};

// The embedded bitmap, or one of w x h in a plain colour.
CBitmap* bitmap(int32_t id, int32_t w, int32_t h)
{
    // The creator starts with one reference. An empty bitmap is released at once, and the one
    // returned must be given up by the caller with forget.
    auto* loaded = new CBitmap(id);
    if (loaded->isLoaded()) return loaded;
    loaded->forget();
    tyx::gui::RgbaSurface pixels(w, h);
    // Sets all four channels, so the plain picture is mid-grey with alpha 128. The size comes from
    // the stride, which also covers any row padding.
    std::memset(pixels.pixels(), 0x80, static_cast<size_t>(pixels.stride()) * h);
    return new CBitmap(pixels);
}

struct Panel {
    Panel()
    {
        // The backend has to be in place before build, which opens the editor.
        editor.setWindowBackend(std::make_unique<tyx::gui::HeadlessBackend>());
        editor.build();
        CFrame* frame = editor.getFrame();
        CBitmap* back = bitmap(128, 870, 101);
        frame->setBackground(back);
        // Gives up only the creator's reference; the frame needs one of its own for the picture to
        // stay alive. The strips below are handed over in the same way, after the last control
        // that uses them.
        back->forget();
        // 101 frames of 35 pixels make the height of 3535; the count and frame height passed to
        // each knob must match it.
        CBitmap* knobStrip = bitmap(131, 35, 3535);
        for (int i = 0; i < 12; ++i) {
            knobs[i] = new CAnimKnob(CRect(20 + 55 * i, 25, 55 + 55 * i, 60), nullptr, i, 101, 35, knobStrip);
            knobs[i]->setValue(i / 11.0f);
            frame->addView(knobs[i]);
        }
        knobStrip->forget();
        CBitmap* button = bitmap(134, 21, 52);
        for (int i = 0; i < 8; ++i) {
            auto* onOff = new COnOffButton(CRect(30 + 90 * i, 66, 51 + 90 * i, 92), nullptr, 20 + i, button);
            onOff->setValue(i % 2 ? 1.0f : 0.0f);
            frame->addView(onOff);
        }
        button->forget();
        CBitmap* digit = bitmap(140, 14, 240);
        for (int i = 0; i < 4; ++i) {
            auto* movie = new CMovieBitmap(CRect(511 + 17 * i, 32, 525 + 17 * i, 52), nullptr, 30 + i, 12, 20, digit);
            movie->setValue(i / 11.0f);
            frame->addView(movie);
        }
        digit->forget();
        CBitmap* led = bitmap(153, 10, 1010);
        for (int i = 0; i < 4; ++i) {
            // Placed from right to left: the first starts at x 786, the last at 726.
            auto* movie = new CMovieBitmap(CRect(786 - 20 * i, 61, 796 - 20 * i, 71), nullptr, 40 + i, 101, 10, led);
            movie->setValue(0.25f * i);
            frame->addView(movie);
        }
        led->forget();
        CBitmap* step = bitmap(138, 26, 52);
        auto* kick = new CKickButton(CRect(431, 33, 457, 59), nullptr, 19, 26, step);
        frame->addView(kick);
        step->forget();
        auto* display = new CParamDisplay(CRect(722, 88, 808, 98));
        display->setFont(kNormalFontVerySmall);
        display->setStringConvert([](float, char* text) { std::strcpy(text, "CC 74 Brightness"); });
        frame->addView(display);
        editor.idle(); // the first picture, and the glyphs cached
    }
    // Closes while the effect and the editor still exist, since members are destroyed only after
    // this body.
    ~Panel() { editor.close(); }

    BenchEffect effect;
    // Declared after effect because it takes its address; it is therefore also destroyed first.
    BenchEditor editor{&effect};
    CAnimKnob* knobs[12] = {};
};

void fullRedraw(benchmark::State& state)
{
    Panel panel;
    CFrame* frame = panel.editor.getFrame();
    for (auto _ : state) {
        // Marks the whole frame again in each pass, as the previous idle has already drawn it.
        frame->setDirty(true);
        panel.editor.idle();
    }
    state.counters["views"] = frame->getNbViews();
}
BENCHMARK(fullRedraw)->Unit(benchmark::kMicrosecond);

void idleWithOneChangedKnob(benchmark::State& state)
{
    Panel panel;
    float value = 0.0f;
    for (auto _ : state) {
        // The step equals the spacing of 101 frames over 0..1, so the picture moves by about one
        // frame per idle. From 0.99 up the value returns to 0.
        value = value < 0.99f ? value + 0.01f : 0.0f;
        panel.knobs[5]->setValue(value);
        panel.editor.idle();
    }
}
BENCHMARK(idleWithOneChangedKnob)->Unit(benchmark::kMicrosecond);

void idleWithNothingChanged(benchmark::State& state)
{
    // The constructor's idle has already drawn the first picture, so the loop times only idles
    // with no value changed.
    Panel panel;
    for (auto _ : state)
        panel.editor.idle();
}
BENCHMARK(idleWithNothingChanged)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
