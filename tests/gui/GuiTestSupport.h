// What the toolkit tests share: an effect that talks to a recording host,
// an editor whose frame lives in the headless backend with its clock as the
// platform's ticks, a listener and a view that record what reaches them,
// and bitmaps made of plain colours.
#pragma once

#include "AEffGUIEditor.h"
#include "AudioEffectX.h"
#include "CBitmap.h"
#include "CControl.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "HeadlessBackend.h"
#include "Platform.h"
#include "RecordingHost.h"
#include "RecordingListener.h"
#include "TestEditor.h"
#include "TestEffect.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tyx::test {

// A view that counts what the frame hands it.
class RecordingView : public CView {
public:
    using CView::CView;
    void mouse(CDrawContext*, CPoint& where, int32_t buttons) override { clicks.push_back({where, buttons}); }
    bool onWheel(CDrawContext*, const CPoint&, float distance) override
    {
        wheel.push_back(distance);
        return true;
    }
    struct Click {
        CPoint where;
        int32_t buttons;
    };
    std::vector<Click> clicks;
    std::vector<float> wheel;
};

using Rgba = std::array<uint8_t, 4>;

inline Rgba pixelAt(const tyx::gui::RgbaSurface& surface, int32_t x, int32_t y)
{
    const uint8_t* p = surface.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

inline void fill(tyx::gui::RgbaSurface& surface, const CRect& rect, Rgba colour)
{
    for (int32_t y = rect.top; y < rect.bottom; ++y)
        for (int32_t x = rect.left; x < rect.right; ++x)
            for (int c = 0; c < 4; ++c)
                surface.pixel(x, y)[c] = colour[c];
}

// A film strip of `frames` frames of w x h, frame k filled with the colour (k, 255 - k, 7, 255).
inline CBitmap* makeStrip(int32_t w, int32_t h, int32_t frames)
{
    tyx::gui::RgbaSurface pixels(w, h * frames);
    for (int32_t k = 0; k < frames; ++k)
        fill(pixels, CRect(0, k * h, w, (k + 1) * h), {static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k), 7, 255});
    return new CBitmap(pixels);
}

// The frame of a strip made by makeStrip that a surface pixel shows.
inline int32_t stripFrameAt(const tyx::gui::RgbaSurface& surface, int32_t x, int32_t y)
{
    return surface.pixel(x, y)[0];
}

// An editor with an open frame of the given size in the headless backend.
class GuiTest : public ::testing::Test {
protected:
    explicit GuiTest(CRect frameSize = CRect(0, 0, 200, 100))
    {
        auto owned = std::make_unique<tyx::gui::HeadlessBackend>();
        headless = owned.get();
        platform.emplace(tyx::os::Services{nullptr, nullptr, nullptr, nullptr, &headless->clock});
        editor.setWindowBackend(std::move(owned));
        frame = editor.makeFrame(frameSize, &parentWindow);
    }
    ~GuiTest() override { editor.close(); }

    // A press at (h, v) with `buttons`, then the scripted states, handed to
    // the frame by one idle.
    void click(int32_t h, int32_t v, int32_t buttons, const std::vector<tyx::gui::PointerState>& then = {})
    {
        headless->script(then);
        headless->queueMouseDown(h, v, buttons);
        editor.idle();
    }

    RecordingHost host;
    TestEffect effect;
    TestEditor editor{&effect};
    tyx::gui::HeadlessBackend* headless = nullptr;
    std::optional<tyx::os::ScopedPlatform> platform; // the headless clock as the ticks
    int parentWindow = 0;
    CFrame* frame = nullptr;
    RecordingListener listener;
};

} // namespace tyx::test
