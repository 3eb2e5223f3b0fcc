// A host that runs its event loop inside audioMasterIdle may close the
// editor there (the user closed the plug-in window during a drag). Every
// kind of control's mouse loop must then end at once, without touching
// the controls or the effect again; under AddressSanitizer a use of a
// destroyed view fails the test.
#include "EditorUiTestSupport.h"

#include "FakeFileDialog.h"
#include "FakeMessageBox.h"
#include "FakeSettingsStore.h"

#include <string>

namespace tyx::test {
namespace {

class ClosedDuringMouseLoopTest : public EditorUiTest {
protected:
    ClosedDuringMouseLoopTest() : services(os::Services{&settings, &dialog, &messages, nullptr, nullptr}) {}

    os::FakeSettingsStore settings;
    os::FakeFileDialog dialog;
    os::FakeMessageBox messages;
    os::ScopedPlatform services;
};

TEST_F(ClosedDuringMouseLoopTest, EveryKindOfControlEndsItsLoopWhenTheHostClosesTheEditorInItsIdle)
{
    struct Case {
        const char* what;
        std::function<CPoint(Editor&)> where;
        int32_t buttons;
    };
    const auto at = [](int32_t h, int32_t v) { return [=](Editor&) { return CPoint(h, v); }; };
    const Case cases[] = {
        {"knob, linear drag", at(217, 42), kLButton},
        {"knob, circular drag", at(217, 42), kLButton | kAlt},
        {"invisible slider", at(464, 50), kLButton},
        {"step button", at(436, 40), kLButton},
        {"on/off button", [](Editor& e) { return centreOf(e.controlForParameter(7)); }, kLButton},
        {"mode switch", [](Editor& e) { return centreOf(e.controlForParameter(15)); }, kLButton},
        {"program stepper", at(258, 93), kLButton},
        {"MIDI store button", at(708, 93), kLButton},
        {"learn button", at(824, 93), kLButton},
        {"bank load button", at(346, 93), kLButton},
        {"program list", at(244, 93), kLButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openEditor();
        const CPoint start = c.where(*editor);
        int32_t pausesAtClose = -1;
        size_t callsAtClose = 0;
        host.onCall = [&](VstInt32 opcode) {
            if (opcode != audioMasterIdle || pausesAtClose >= 0) return;
            callsAtClose = host.calls.size();
            editor->close();
            pausesAtClose = headless->pauseCount();
        };
        std::vector<PointerState> states;
        for (int i = 1; i <= 200; ++i)
            states.push_back({CPoint(start.h + i % 7, start.v - i % 5), c.buttons});
        clock().advance(AEffGUIEditor::kIdleInterval); // the first round runs the host's idle
        click(start.h, start.v, c.buttons, states);
        host.onCall = nullptr;

        EXPECT_GE(pausesAtClose, 0) << "the host's idle never came";
        EXPECT_EQ(editor->getFrame(), nullptr);
        EXPECT_FALSE(headless->isOpen());
        EXPECT_EQ(headless->pauseCount(), pausesAtClose); // not one more round after the close
        EXPECT_EQ(host.calls.size(), callsAtClose);       // nothing told to the host afterwards
        EXPECT_GT(headless->scriptLeft(), 150u);
        while (headless->scriptLeft() > 0)
            headless->pause(0);
        editor->idle(); // a closed editor's idle does nothing
    }
}

} // namespace
} // namespace tyx::test
