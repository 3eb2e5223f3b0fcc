/*
 * Translates between file bytes and plain records without touching files or the program store.
 * Each decoder runs checkHeader, then its size test, then reads the contents, and returns the
 * first message that applies. Bank, preset and state are built in a local record and copied to the
 * caller's at the end, so a failure leaves that one unchanged. A state nests a complete bank and a
 * complete MIDI-settings file, headers included, and reuses their decoders and encoders.
 */
#include "PresetFiles.h"

#include <cmath>
#include <cstring>

namespace tyx {

namespace {

constexpr uint8_t kIdentifier[4] = {'0', '7', 'x', 'T'}; // "Tx70" little-endian
constexpr uint8_t kIdentifierSwapped[4] = {'T', 'x', '7', '0'};

// Built byte by byte, so neither the machine's byte order nor the alignment of p matters. The
// casts come before the shifts because a byte of 128 or more shifted by 24 would not fit a signed
// int.
uint32_t readU32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void writeU32(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

float readFloat(const uint8_t* p)
{
    const uint32_t bits = readU32(p);
    float v;
    // Copying the bits is the defined way to reinterpret them; reading through a cast pointer
    // would break the aliasing rules.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void writeFloat(uint8_t* p, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    writeU32(p, bits);
}

// The identifier, then the kind. Banks and presets accept the identifier in
// either byte order; MIDI settings and states only as written.
const char* checkHeader(const uint8_t* data, size_t size, FileKind kind, const char* wrongKind)
{
    const bool eitherOrder = kind == FileKind::Bank || kind == FileKind::Preset;
    if (size < 4) return "Invalid file format!";
    const bool asWritten = std::memcmp(data, kIdentifier, 4) == 0;
    const bool swapped = eitherOrder && std::memcmp(data, kIdentifierSwapped, 4) == 0;
    if (!asWritten && !swapped) return "Invalid file format!";
    // The size test comes first because data[4] exists only from five bytes on. A preset, kind
    // 0x21, given to decodeBank is refused here with the bank's message.
    if (size < kHeaderSize || data[4] != (uint8_t)kind) return wrongKind;
    return nullptr;
}

// Values are clamped into 0..1 as the store keeps them, infinities too
// (-inf gives 0, +inf gives 1). A NaN is no value at all: no clamp can
// place it, so a record holding one refuses the whole file.
bool decodeRecord(const uint8_t* p, ProgramRecord& out)
{
    std::memset(out.name, 0, sizeof out.name);
    std::memcpy(out.name, p, kProgramNameLength);
    out.name[kProgramNameLength] = 0;
    for (int j = 0; j < kNumSoundParameters; ++j) {
        // The floats follow the 24 name bytes: the last, j = 17, starts at 92 and ends at 96,
        // which is kRecordSize.
        const float value = readFloat(p + 24 + 4 * j);
        if (std::isnan(value)) return false;
        out.values[j] = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    }
    return true;
}

void encodeRecord(const ProgramRecord& program, uint8_t* p)
{
    // A name of 24 characters fills the field without a terminator.
    std::memset(p, 0, 24);
    // The length is limited to the field; a shorter name leaves the cleared rest as zeros.
    std::memcpy(p, program.name, strnlen(program.name, kProgramNameLength));
    for (int j = 0; j < kNumSoundParameters; ++j)
        writeFloat(p + 24 + 4 * j, program.values[j]);
}

void writeHeader(uint8_t* p, FileKind kind)
{
    std::memcpy(p, kIdentifier, 4);
    p[4] = (uint8_t)kind;
}

} // namespace

const char* decodeBank(const uint8_t* data, size_t size, BankRecords& out)
{
    if (const char* error = checkHeader(data, size, FileKind::Bank, "Not a bank file!")) return error;
    // A longer file passes, and what follows the last record is ignored.
    if (size < kBankFileSize) return "Damaged bank file: it is too short and was not loaded!";
    BankRecords bank;
    for (int i = 0; i < kNumPrograms; ++i)
        if (!decodeRecord(data + kHeaderSize + i * kRecordSize, bank.programs[i]))
            return "Damaged bank file: it holds a value that is not a number and was not loaded!";
    out = bank;
    return nullptr;
}

const char* decodePreset(const uint8_t* data, size_t size, ProgramRecord& out)
{
    if (const char* error = checkHeader(data, size, FileKind::Preset, "Not a preset file!")) return error;
    if (size < kPresetFileSize) return "Damaged preset file: it is too short and was not loaded!";
    ProgramRecord program;
    if (!decodeRecord(data + kHeaderSize, program))
        return "Damaged preset file: it holds a value that is not a number and was not loaded!";
    out = program;
    return nullptr;
}

const char* decodeMidiSettings(const uint8_t* data, size_t size, MidiRecords& out)
{
    if (const char* error = checkHeader(data, size, FileKind::MidiSettings, "Not a midi settings file!")) return error;
    if (size < kMidiFileSize) return "Damaged midi settings file: it is too short and was not loaded!";
    // Any 32-bit pattern is accepted as a controller number, so nothing can fail past this point
    // and out is written directly.
    for (int p = 0; p < kNumSoundParameters; ++p)
        out.controllers[p] = (int32_t)readU32(data + kHeaderSize + 4 * p);
    return nullptr;
}

const char* decodeState(const uint8_t* data, size_t size, StateRecords& out)
{
    if (const char* error = checkHeader(data, size, FileKind::State, "Not a Tyx70 state!")) return error;
    // Unlike the other kinds, a state must match its size exactly.
    if (size != kStateFileSize) return "Damaged state: its size is wrong and it was not restored!";
    StateRecords state;
    state.current = data[kHeaderSize];
    // The number comes from an unsigned byte, so the upper limit is the one test it needs.
    if (state.current >= kNumPrograms) return "Damaged state: its current program does not exist!";
    // The bank starts at offset 6 and the MIDI settings at 6 + 1637 = 1643, ending at 1720.
    const uint8_t* bank = data + kHeaderSize + 1;
    if (const char* error = decodeBank(bank, kBankFileSize, state.bank)) return error;
    if (const char* error = decodeMidiSettings(bank + kBankFileSize, kMidiFileSize, state.midi)) return error;
    out = state;
    return nullptr;
}

void encodeBank(const BankRecords& bank, uint8_t (&out)[kBankFileSize])
{
    writeHeader(out, FileKind::Bank);
    for (int i = 0; i < kNumPrograms; ++i)
        encodeRecord(bank.programs[i], out + kHeaderSize + i * kRecordSize);
}

void encodePreset(const ProgramRecord& program, uint8_t (&out)[kPresetFileSize])
{
    writeHeader(out, FileKind::Preset);
    encodeRecord(program, out + kHeaderSize);
}

void encodeMidiSettings(const MidiRecords& midi, uint8_t (&out)[kMidiFileSize])
{
    writeHeader(out, FileKind::MidiSettings);
    for (int p = 0; p < kNumSoundParameters; ++p)
        writeU32(out + kHeaderSize + 4 * p, (uint32_t)midi.controllers[p]);
}

void encodeState(const StateRecords& state, uint8_t (&out)[kStateFileSize])
{
    writeHeader(out, FileKind::State);
    out[kHeaderSize] = (uint8_t)state.current;
    // The encoders take arrays of an exact size, so each part is made in its own array and then
    // copied in.
    uint8_t bank[kBankFileSize];
    uint8_t midi[kMidiFileSize];
    encodeBank(state.bank, bank);
    encodeMidiSettings(state.midi, midi);
    std::memcpy(out + kHeaderSize + 1, bank, sizeof bank);
    std::memcpy(out + kHeaderSize + 1 + sizeof bank, midi, sizeof midi);
}

} // namespace tyx
