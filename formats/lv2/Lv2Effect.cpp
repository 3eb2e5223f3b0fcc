/*
 * Copies programs, current index and controller bindings between the effect and the records LV2
 * state is made from. restoreStore puts the bank in before it selects a program, and tells the
 * panel and the host last, when all values are in place.
 */
#include "Lv2Effect.h"

#include "AEffEditor.h"
#include "EditorListener.h"

namespace tyx::lv2 {

void Lv2Effect::saveStore(BankRecords& bank, int& current, MidiRecords& midi)
{
    core.programStore().saveBank(bank);
    current = core.currentProgram();
    for (int p = 0; p < kNumSoundParameters; ++p)
        midi.controllers[p] = core.controllerOf(p);
}

bool Lv2Effect::restoreStore(const BankRecords& bank, int current, const MidiRecords& midi)
{
    // Checked before anything is touched, so a refusal leaves the effect unchanged.
    if (current < 0 || current >= kNumPrograms) return false;
    core.programStore().loadBank(bank);
    core.programStore().setCurrent(current);
    // As a MIDI-settings file is loaded: one binding per parameter, a number
    // outside 0..127 leaving it unbound.
    for (int p = 0; p < kNumSoundParameters; ++p)
        bindController(p, midi.controllers[p]);
    if (auto* panel = dynamic_cast<EditorListener*>(getEditor())) {
        char name[CProgram::kNameSize];
        core.programName(current, name);
        panel->programNameChanged(current, name);
    }
    updateDisplay();
    return true;
}

} // namespace tyx::lv2
