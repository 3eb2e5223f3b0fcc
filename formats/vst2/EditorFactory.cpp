#include "EditorFactory.h"

#include "Editor.h"

namespace tyx {

AEffEditor* EditorFactory::create(AudioEffect* effect, EditorLink* link) { return new Editor(effect, link); }

bool EditorFactory::drawSnapshot(AEffEditor* editor, const EditorSnapshot& snapshot)
{
    auto* panel = dynamic_cast<Editor*>(editor);
    return panel && panel->drawSnapshot(snapshot.rgba, snapshot.width, snapshot.height);
}

} // namespace tyx
