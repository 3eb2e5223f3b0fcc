// What the control tests share: an effect whose host records begin/end
// edit, an editor whose MyFrame lives in the headless backend (its clock
// is the platform's ticks), a listener that records every notification
// together with how many begin/end edits the host had seen by then, and a
// backend that records a watched control's value at every poll.
#pragma once

#include "AEffGUIEditor.h"
#include "AudioEffectX.h"
#include "CBitmap.h"
#include "CControl.h"
#include "CDrawContext.h"
#include "HeadlessBackend.h"
#include "MyFrame.h"
#include "Platform.h"
#include "RecordingHost.h"
#include "RecordingListener.h"
#include "TestEditor.h"
#include "TestEffect.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace tyx::test {

using tyx::gui::PointerState;

// The headless backend, recording the watched control's value at every
// pause, that is once per round of a mouse loop. With idleEveryPoll the
// clock moves on by the editor's idle interval at each pause, so every
// round redraws and a control is dirty exactly when its value changed
// since the previous round.
class WatchingBackend : public tyx::gui::HeadlessBackend {
public:
    bool pause(uint32_t milliseconds) override
    {
        if (watched) trace.push_back(watched->getValue());
        if (idleEveryPoll) clock.advance(AEffGUIEditor::kIdleInterval);
        return HeadlessBackend::pause(milliseconds);
    }
    // As on a real display, where the pointer is read live: with
    // releasedBeforeIdle a press event is taken while the mouse is already up.
    bool nextEvent(tyx::gui::WindowEvent& event) override
    {
        if (!HeadlessBackend::nextEvent(event)) return false;
        if (releasedBeforeIdle) setPointer(event.where.h, event.where.v, 0);
        return true;
    }
    CControl* watched = nullptr;
    std::vector<float> trace;
    bool idleEveryPoll = false;
    bool releasedBeforeIdle = false;
};

// An editor with an open MyFrame in the headless backend.
class ControlsTest : public ::testing::Test {
protected:
    explicit ControlsTest(CRect frameSize = CRect(0, 0, 200, 100))
    {
        auto owned = std::make_unique<WatchingBackend>();
        headless = owned.get();
        platform.emplace(tyx::os::Services{nullptr, nullptr, nullptr, nullptr, &headless->clock});
        editor.setWindowBackend(std::move(owned));
        frame = editor.makeFrame<MyFrame>(frameSize, &parentWindow);
        savedKnobMode = AEffGUIEditor::getKnobMode();
        editor.setKnobMode(kLinearMode); // what the plug-in's editor sets
    }
    ~ControlsTest() override
    {
        editor.close();
        editor.setKnobMode(savedKnobMode);
    }

    // Adds a control and draws the frame once, so that it starts clean.
    template <class Control> Control* add(Control* control)
    {
        frame->addView(control);
        editor.idle();
        return control;
    }

    // A press at (h, v) with `buttons`, then the scripted states, one per
    // round of the control's mouse loop, handed to the frame by one idle.
    void click(int32_t h, int32_t v, int32_t buttons, const std::vector<PointerState>& then = {})
    {
        dropScript();
        headless->script(then);
        headless->queueMouseDown(h, v, buttons);
        editor.idle();
    }

    // Forgets scripted states that an earlier click did not use up.
    void dropScript()
    {
        CControl* watched = headless->watched;
        headless->watched = nullptr;
        while (headless->scriptLeft() > 0)
            headless->pause(0);
        headless->watched = watched;
    }

    // From now on every round of a mouse loop runs the editor's idle (and
    // so redraws), the first one included.
    void redrawEveryPoll()
    {
        headless->idleEveryPoll = true;
        headless->clock.advance(AEffGUIEditor::kIdleInterval);
    }

    // The host's begin/end edit traffic as (opcode, index) pairs.
    std::vector<std::pair<VstInt32, VstInt32>> edits() const
    {
        std::vector<std::pair<VstInt32, VstInt32>> out;
        for (const HostCall& call : host.editCalls())
            out.emplace_back(call.opcode, call.index);
        return out;
    }
    std::vector<std::pair<VstInt32, VstInt32>> bracket(VstInt32 tag) const
    {
        return {{audioMasterBeginEdit, tag}, {audioMasterEndEdit, tag}};
    }

    RecordingHost host;
    TestEffect effect;
    TestEditor editor{&effect};
    WatchingBackend* headless = nullptr;
    std::optional<tyx::os::ScopedPlatform> platform; // the headless clock as the ticks
    int parentWindow = 0;
    MyFrame* frame = nullptr;
    RecordingListener listener{host};
    int32_t savedKnobMode = kLinearMode;
};

// States for a drag: from (h, v), `count` rounds each moving by (dh, dv)
// with `buttons` held.
inline std::vector<PointerState> moves(int32_t h, int32_t v, int32_t dh, int32_t dv, int count, int32_t buttons)
{
    std::vector<PointerState> out;
    for (int i = 1; i <= count; ++i)
        out.push_back({CPoint(h + i * dh, v + i * dv), buttons});
    return out;
}

inline void append(std::vector<PointerState>& to, const std::vector<PointerState>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

} // namespace tyx::test
