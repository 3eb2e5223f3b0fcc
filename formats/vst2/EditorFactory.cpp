/*
 * Creates the panel and passes snapshot and scale requests on to it. Each request casts the editor
 * down to Editor first, so a null pointer or another kind of editor gives false.
 */
#include "EditorFactory.h"

#include "Editor.h"
#include "Scale.h"

#include <cmath>

namespace tyx {

AEffEditor* EditorFactory::create(AudioEffect* effect, EditorLink* link) { return new Editor(effect, link); }

bool EditorFactory::drawSnapshot(AEffEditor* editor, const EditorSnapshot& snapshot)
{
    auto* panel = dynamic_cast<Editor*>(editor);
    return panel && panel->drawSnapshot(snapshot.rgba, snapshot.width, snapshot.height);
}

bool EditorFactory::setHostScale(AEffEditor* editor, double factor)
{
    auto* panel = dynamic_cast<Editor*>(editor);
    // NaN and infinity would both get past the test against zero, hence isfinite.
    if (!panel || !std::isfinite(factor) || factor <= 0.0) return false;
    panel->setHostScale(factor);
    return true;
}

bool EditorFactory::setFixedScale(AEffEditor* editor, int percent)
{
    auto* panel = dynamic_cast<Editor*>(editor);
    if (!panel || (percent != 0 && !gui::isScale(percent))) return false;
    panel->setFixedScale(percent);
    return true;
}

} // namespace tyx
