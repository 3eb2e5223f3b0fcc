// A build without the editor: the host is told there is none (the has-editor
// flag stays clear, effEditOpen, the snapshot request and a host's
// scale answer 0).
#include "EditorFactory.h"

namespace tyx {

AEffEditor* EditorFactory::create(AudioEffect* effect, EditorLink* link)
{
    (void)effect, (void)link;
    return nullptr;
}

bool EditorFactory::drawSnapshot(AEffEditor* editor, const EditorSnapshot& snapshot)
{
    (void)editor, (void)snapshot;
    return false;
}

bool EditorFactory::setHostScale(AEffEditor* editor, double factor)
{
    (void)editor, (void)factor;
    return false;
}

bool EditorFactory::setFixedScale(AEffEditor* editor, int percent)
{
    (void)editor, (void)percent;
    return false;
}

} // namespace tyx
