// An editor whose frame a test makes (a CFrame or a subclass with the same
// constructor), counting its idles.
#pragma once

#include "AEffGUIEditor.h"
#include "CFrame.h"

namespace tyx::test {

class TestEditor : public AEffGUIEditor {
public:
    using AEffGUIEditor::AEffGUIEditor;

    // Opens the editor on parent and gives it a new frame of the given size.
    template <class Frame = CFrame> Frame* makeFrame(const CRect& size, void* parent)
    {
        open(parent);
        auto* made = new Frame(size, parent, this);
        frame = made;
        return made;
    }
    void idle() override
    {
        ++idles;
        AEffGUIEditor::idle();
    }
    int idles = 0;
};

} // namespace tyx::test
