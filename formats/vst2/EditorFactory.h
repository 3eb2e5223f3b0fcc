// The effect's editor, or none: a build with the editor (TYX_BUILD_EDITOR,
// the default) compiles EditorFactory.cpp, one without it NoEditorFactory.cpp,
// so that the shell itself has no build switch.
#pragma once

#include "EditorSnapshot.h"

class AEffEditor;
class AudioEffect;

namespace tyx {

class EditorLink;

class EditorFactory {
public:
    // The editor of `effect` (the effect takes it over), or null without
    // one; it works on the plug-in through `link`.
    static AEffEditor* create(AudioEffect* effect, EditorLink* link);
    // Draws the panel of `editor` into the snapshot's buffer; false when it
    // cannot (no editor, another size).
    static bool drawSnapshot(AEffEditor* editor, const EditorSnapshot& snapshot);
    // A host's scale factor for the panel of `editor`; false when there is
    // no panel or the factor is not a positive number.
    static bool setHostScale(AEffEditor* editor, double factor);
    // The scale fixed by a tool (kEditorScaleRequest); false without a panel
    // or for a percent that is no scale (0 lifts it).
    static bool setFixedScale(AEffEditor* editor, int percent);
};

} // namespace tyx
