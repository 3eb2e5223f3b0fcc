// The three file formats, byte for byte: a five-byte header (the plug-in's
// identifier as a little-endian 32-bit number, so "07xT", then a kind byte)
// followed by program records (24 name bytes, 18 little-endian floats) or
// 18 little-endian 32-bit controller numbers.
//
//   bank (.tyb)           17 records   1637 bytes
//   preset (.tyx)          1 record     101 bytes
//   MIDI settings (.tym)  18 integers    77 bytes
//
// A plug-in's state (what a host keeps in its session) is a fourth kind: the
// header, the current program's number as one byte, then a whole bank file
// and a whole MIDI-settings file, 1720 bytes.
//
// Decoding checks everything before anything is handed back, so a caller
// either gets the whole content or a message and nothing.
#pragma once

#include "FactoryBank.h"

#include <cstddef>
#include <cstdint>

namespace tyx {

enum class FileKind : uint8_t {
    Bank = 0x37,
    Preset = 0x21,
    MidiSettings = 0x0B,
    State = 0x53
};

constexpr size_t kHeaderSize = 5;
constexpr size_t kRecordSize = 24 + 4 * kNumSoundParameters;
constexpr size_t kBankFileSize = kHeaderSize + kNumPrograms * kRecordSize;
constexpr size_t kPresetFileSize = kHeaderSize + kRecordSize;
constexpr size_t kMidiFileSize = kHeaderSize + 4 * kNumSoundParameters;
constexpr size_t kStateFileSize = kHeaderSize + 1 + kBankFileSize + kMidiFileSize;
static_assert(kBankFileSize == 1637 && kPresetFileSize == 101 && kMidiFileSize == 77 && kStateFileSize == 1720);

struct ProgramRecord {
    char name[kProgramNameLength + 1]; // always terminated
    float values[kNumSoundParameters];
};

struct BankRecords {
    ProgramRecord programs[kNumPrograms];
};

struct MidiRecords {
    int32_t controllers[kNumSoundParameters]; // 0..127, or 999 (or anything else) for none
};

struct StateRecords {
    BankRecords bank;
    int current; // 0..16
    MidiRecords midi;
};

// Each returns null on success, else the message for the user.
const char* decodeBank(const uint8_t* data, size_t size, BankRecords& out);
const char* decodePreset(const uint8_t* data, size_t size, ProgramRecord& out);
const char* decodeMidiSettings(const uint8_t* data, size_t size, MidiRecords& out);
// Exactly kStateFileSize bytes, a program number below 17, and a bank and
// MIDI settings that decode.
const char* decodeState(const uint8_t* data, size_t size, StateRecords& out);

// Write exactly the file's size into out.
void encodeBank(const BankRecords& bank, uint8_t (&out)[kBankFileSize]);
void encodePreset(const ProgramRecord& program, uint8_t (&out)[kPresetFileSize]);
void encodeMidiSettings(const MidiRecords& midi, uint8_t (&out)[kMidiFileSize]);
void encodeState(const StateRecords& state, uint8_t (&out)[kStateFileSize]);

} // namespace tyx
