// The base of a bitmap editor: a fixed window rectangle and the effect it
// edits. The toolkit's frame, drawing and window backends build on this.
#pragma once

#include "AEffEditor.h"

class AEffGUIEditor : public AEffEditor {
public:
    explicit AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {}

    bool getRect(ERect** r) override
    {
        *r = &rect;
        return true;
    }

protected:
    ERect rect{0, 0, 0, 0};
};
