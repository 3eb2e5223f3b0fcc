#include "Lv2Effect.h"

namespace tyx::lv2 {

void Lv2Effect::saveStore(BankRecords& bank, int& current, MidiRecords& midi)
{
    for (int i = 0; i < kNumPrograms; ++i) {
        ProgramRecord& record = bank.programs[i];
        record = ProgramRecord{};
        if (CProgram* program = getProgramRecord(i)) {
            program->getName(record.name);
            for (int j = 0; j < kNumSoundParameters; ++j)
                record.values[j] = program->getValue(j);
        }
    }
    current = getCurrentProgramIndex();
    for (int p = 0; p < kNumSoundParameters; ++p)
        midi.controllers[p] = getParameterController(p);
}

bool Lv2Effect::restoreStore(const BankRecords& bank, int current, const MidiRecords& midi)
{
    if (!programs || !hasMidiTables() || current < 0 || current >= kNumPrograms) return false;
    for (int i = 0; i < kNumPrograms; ++i) {
        programs[i].setName(bank.programs[i].name);
        for (int j = 0; j < kNumSoundParameters; ++j)
            programs[i].setValue(j, bank.programs[i].values[j]);
    }
    currentProgram.store(current, std::memory_order_relaxed);
    // As a MIDI-settings file is loaded: one binding per parameter, a number
    // outside 0..127 leaving it unbound.
    for (int p = 0; p < kNumSoundParameters; ++p)
        bindController(p, midi.controllers[p]);
    selectProgram(current);
    return true;
}

} // namespace tyx::lv2
