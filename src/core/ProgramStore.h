// The 17 programs and the number of the current one; with the factory
// bank's contents from the start. Their records are the product's file
// records (CProgram): a name of at most 24 characters and 18 values.
//
// Threads: values are written from any thread (CProgram's values are
// atomics); names, the current number and whole banks on the host's main or
// user-interface thread.
#pragma once

#include "CProgram.h"
#include "PresetFiles.h"

#include <atomic>

namespace tyx {

class ProgramStore {
public:
    ProgramStore(); // the factory bank, program 0 current

    void loadFactoryPrograms();
    int current() const { return currentIndex.load(std::memory_order_relaxed); }
    // False (nothing changes) outside 0..16.
    bool setCurrent(int index);
    // Null outside 0..16.
    CProgram* program(int index);
    const CProgram* program(int index) const;
    CProgram& currentProgram() { return programs[current()]; }
    const CProgram& currentProgram() const { return programs[current()]; }
    // Program `index` as a file record, and back (values limited to 0..1);
    // an empty record and nothing outside 0..16.
    ProgramRecord record(int index) const;
    void setRecord(int index, const ProgramRecord& record);

    void saveBank(BankRecords& bank) const;
    void loadBank(const BankRecords& bank);

private:
    CProgram programs[kNumPrograms];
    std::atomic<int> currentIndex{0};
};

} // namespace tyx
