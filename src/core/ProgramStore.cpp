/*
 * Fills, reads and replaces a fixed array of program slots. Whole banks move slot by slot through
 * record and setRecord, which reach a slot through program, whose range check turns a bad index
 * into null. Loading contents leaves the current number alone, so the same slot stays selected
 * with its new contents.
 */
#include "ProgramStore.h"

namespace tyx {

namespace {

bool isProgram(int index) { return index >= 0 && index < kNumPrograms; }

} // namespace

ProgramStore::ProgramStore() { loadFactoryPrograms(); }

void ProgramStore::loadFactoryPrograms()
{
    for (int i = 0; i < kNumPrograms; ++i) {
        programs[i].setName(kFactoryPrograms[i].name);
        for (int j = 0; j < kNumSoundParameters; ++j)
            programs[i].setValue(j, kFactoryPrograms[i].values[j]);
    }
}

bool ProgramStore::setCurrent(int index)
{
    // currentProgram() indexes the array unchecked and relies on this test: 16 is taken, 17 or -1
    // keeps the old number.
    if (!isProgram(index)) return false;
    currentIndex.store(index, std::memory_order_relaxed);
    return true;
}

CProgram* ProgramStore::program(int index) { return isProgram(index) ? &programs[index] : nullptr; }

const CProgram* ProgramStore::program(int index) const { return isProgram(index) ? &programs[index] : nullptr; }

ProgramRecord ProgramStore::record(int index) const
{
    // The braces initialise the record first, because a null program skips the fill below.
    ProgramRecord record{};
    if (const CProgram* p = program(index)) {
        p->getName(record.name);
        for (int j = 0; j < kNumSoundParameters; ++j)
            record.values[j] = p->getValue(j);
    }
    return record;
}

void ProgramStore::setRecord(int index, const ProgramRecord& record)
{
    CProgram* p = program(index);
    if (!p) return;
    p->setName(record.name);
    for (int j = 0; j < kNumSoundParameters; ++j)
        p->setValue(j, record.values[j]); // limited to 0..1
}

void ProgramStore::saveBank(BankRecords& bank) const
{
    for (int i = 0; i < kNumPrograms; ++i)
        bank.programs[i] = record(i);
}

void ProgramStore::loadBank(const BankRecords& bank)
{
    for (int i = 0; i < kNumPrograms; ++i)
        setRecord(i, bank.programs[i]);
}

} // namespace tyx
