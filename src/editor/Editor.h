// The plug-in's editor: the 870 x 101 panel. Created with the effect, so
// that the default bank is loaded before program 0 is applied; its window
// comes with the toolkit.
#pragma once

#include "CPresetSystemEditor.h"

namespace tyx {

class Editor : public CPresetSystemEditor {
public:
    static constexpr int kWidth = 870;
    static constexpr int kHeight = 101;

    explicit Editor(AudioEffect* effect);
};

} // namespace tyx
