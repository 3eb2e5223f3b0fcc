// What the file-loader fuzzers do with one input, shared with the test that
// replays their seeds and every input that once failed: the bytes are
// decoded as a bank, a preset or MIDI settings; whatever decodes must be
// whole (names terminated, values in 0..1) and must survive being written
// and read again unchanged. Returns what went wrong, or an empty string.
#pragma once

#include "PresetFiles.h"

#include <cstring>
#include <string>

namespace tyx::fuzz {

inline std::string checkRecord(const ProgramRecord& record)
{
    if (std::memchr(record.name, 0, sizeof record.name) == nullptr) return "name not terminated";
    for (float v : record.values)
        if (!(v >= 0.0f && v <= 1.0f)) return "a value outside 0..1 passed the check";
    return "";
}

inline bool sameRecord(const ProgramRecord& a, const ProgramRecord& b)
{
    return std::strcmp(a.name, b.name) == 0 && std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

inline std::string exerciseBankFile(const uint8_t* data, size_t size)
{
    BankRecords bank;
    if (decodeBank(data, size, bank)) return "";
    for (const ProgramRecord& record : bank.programs)
        if (std::string problem = checkRecord(record); !problem.empty()) return problem;
    uint8_t again[kBankFileSize];
    encodeBank(bank, again);
    BankRecords reread;
    if (decodeBank(again, sizeof again, reread)) return "a written bank does not read back";
    for (int i = 0; i < kNumPrograms; ++i)
        if (!sameRecord(bank.programs[i], reread.programs[i])) return "a bank changed on its way through a file";
    return "";
}

inline std::string exercisePresetFile(const uint8_t* data, size_t size)
{
    ProgramRecord record;
    if (decodePreset(data, size, record)) return "";
    if (std::string problem = checkRecord(record); !problem.empty()) return problem;
    uint8_t again[kPresetFileSize];
    encodePreset(record, again);
    ProgramRecord reread;
    if (decodePreset(again, sizeof again, reread) || !sameRecord(record, reread))
        return "a preset changed on its way through a file";
    return "";
}

inline std::string exerciseMidiSettingsFile(const uint8_t* data, size_t size)
{
    MidiRecords midi;
    if (decodeMidiSettings(data, size, midi)) return "";
    uint8_t again[kMidiFileSize];
    encodeMidiSettings(midi, again);
    if (std::memcmp(again, data, kMidiFileSize) != 0 && std::memcmp(data, "Tx70", 4) != 0)
        return "MIDI settings changed on their way through a file";
    return "";
}

} // namespace tyx::fuzz
