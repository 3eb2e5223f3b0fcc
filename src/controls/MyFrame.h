// The editor's frame: the toolkit frame, except that the mouse wheel goes
// to the view under the cursor (or to the modal view while one is open),
// found from the cursor position in frame coordinates; the position handed
// in is not used, since a window system's wheel message carries screen
// coordinates.
#pragma once

#include "CFrame.h"

class MyFrame : public CFrame {
public:
    MyFrame(const CRect& size, void* systemWindow, tyx::gui::FrameOwner* editor);
    ~MyFrame() override;

    bool onWheel(CDrawContext* context, const CPoint& where, CMouseWheelAxis axis, float distance) override;
    using CFrame::onWheel; // the overload without axis forwards to the one above
};
