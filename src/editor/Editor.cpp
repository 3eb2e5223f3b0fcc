#include "Editor.h"

namespace tyx {

Editor::Editor(AudioEffect* effect) : CPresetSystemEditor(effect)
{
    rect = {0, 0, kHeight, kWidth};
}

} // namespace tyx
