// What the editor's headless tests share: the real effect, whose display
// snapshot can be scripted, with a host that records begin/automate/end
// edit; its editor opened in the headless backend, whose settable clock is
// the platform's ticks; and mouse helpers that drive the controls' own
// blocking loops through scripted pointer states.
#pragma once

#include "CAbout.h"
#include "CAnimKnob2.h"
#include "CBitmap.h"
#include "CFrame.h"
#include "CInvisibleSlider.h"
#include "CMovieBitmap.h"
#include "Editor.h"
#include "HeadlessBackend.h"
#include "Platform.h"
#include "RecordingHost.h"
#include "SwitchValues.h"
#include "Tyx.h"
#include "TyxKickButton.h"
#include "TyxOnOffButton.h"
#include "TyxSwitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace tyx::test {

using tyx::gui::PointerState;

// The effect with a display snapshot the test chooses (when scripted).
class ScriptedTyx : public Tyx {
public:
    using Tyx::Tyx;
    DisplayState getDisplayState() override
    {
        ++snapshots;
        return scripted ? shown : Tyx::getDisplayState();
    }
    bool scripted = true;
    DisplayState shown{0.0f, 0.0f, 500, 500, false};
    int snapshots = 0;
};

// Num/Den parameter values that select table entry i.
inline float numValue(int i) { return (static_cast<float>(i) + 0.5f) / 5.0f; }
inline float denValue(int i) { return (static_cast<float>(i) + 0.5f) / 13.0f; }

class EditorUiTest : public ::testing::Test {
protected:
    EditorUiTest()
    {
        auto backend = std::make_unique<tyx::gui::HeadlessBackend>();
        headless = backend.get();
        clock().now = 100000;
        platform.emplace(tyx::os::Services{nullptr, nullptr, nullptr, nullptr, &headless->clock});
        effect = std::make_unique<ScriptedTyx>(RecordingHost::callback);
        editor = static_cast<Editor*>(effect->getEditor());
        editor->setWindowBackend(std::move(backend));
    }
    ~EditorUiTest() override
    {
        effect.reset(); // closes the editor if a test left it open
    }

    tyx::gui::HeadlessClock& clock() { return headless->clock; }

    // Opens the window and runs two idles: the first draws everything, the
    // second fills the display from the snapshot.
    void openEditor()
    {
        ASSERT_TRUE(editor->open(&parentWindow));
        editor->idle();
        editor->idle();
    }

    void idleAfter(uint32_t ms)
    {
        clock().advance(ms);
        editor->idle();
    }

    // A press at (h, v) with `buttons`; the control's loop then moves
    // through `then`, one state per round, and sees the buttons released
    // after the last one.
    void click(int32_t h, int32_t v, int32_t buttons, const std::vector<PointerState>& then = {})
    {
        while (headless->scriptLeft() > 0)
            headless->pause(0); // left over from an earlier click
        headless->script(then);
        headless->queueMouseDown(h, v, buttons);
        editor->idle();
    }
    // A press held for a few rounds at the same place, then released.
    void press(int32_t h, int32_t v, int32_t buttons)
    {
        click(h, v, buttons, {{CPoint(h, v), buttons}, {CPoint(h, v), buttons}});
    }
    // A drag from (h, v): `count` rounds each moving by (dh, dv).
    void drag(int32_t h, int32_t v, int32_t dh, int32_t dv, int count, int32_t buttons = kLButton)
    {
        std::vector<PointerState> states;
        for (int i = 1; i <= count; ++i)
            states.push_back({CPoint(h + i * dh, v + i * dv), buttons});
        click(h, v, buttons, states);
    }

    // Closes and opens the window 200 times, idling it after each opening,
    // while another thread runs work(i) for i = 0, 1, ... until the rounds
    // are done; how often it ran. The thread is joined even when an opening
    // fails, so a failure is reported rather than ending the process.
    int reopenWhile(const std::function<void(int)>& work)
    {
        std::atomic<bool> stop{false};
        std::atomic<int> runs{0};
        std::thread other([&] {
            for (int i = 0; !stop.load(); ++i) {
                work(i);
                runs.fetch_add(1);
            }
        });
        bool opened = true;
        for (int round = 0; round < 200 && opened; ++round) {
            editor->close();
            opened = editor->open(&parentWindow);
            if (opened) editor->idle();
        }
        stop = true;
        other.join();
        EXPECT_TRUE(opened) << "the window did not open again";
        return runs.load();
    }

    // Frames shown by the four digits.
    std::array<int32_t, 4> digits() const
    {
        std::array<int32_t, 4> out{};
        for (int i = 0; i < 4; ++i)
            out[i] = editor->getDisplayDigit(i)->frameIndex();
        return out;
    }

    // The host's automate calls for one parameter.
    std::vector<HostCall> automatesOf(VstInt32 index) const
    {
        std::vector<HostCall> out;
        for (const HostCall& call : host.callsOf(audioMasterAutomate))
            if (call.index == index) out.push_back(call);
        return out;
    }

    std::vector<HostCall> editCallsFor(VstInt32 index) const
    {
        std::vector<HostCall> out;
        for (const HostCall& call : host.editCalls())
            if (call.index == index) out.push_back(call);
        return out;
    }

    float parameter(int index) const { return effect->getParameter(index); }

    RecordingHost host;
    tyx::gui::HeadlessBackend* headless = nullptr;
    std::optional<tyx::os::ScopedPlatform> platform;
    std::unique_ptr<ScriptedTyx> effect;
    Editor* editor = nullptr;
    int parentWindow = 0;
};

// The centre of a control's rectangle.
inline CPoint centreOf(const CView* view)
{
    const CRect& r = view->getViewSize();
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

} // namespace tyx::test
