// Tyx70 bank (.tyb) and preset (.tyx) files as a host reads them, knowing
// only the format: a 5-byte header (identifier "07xT" or "Tx70", kind byte
// 0x37 bank / 0x21 preset), then 96-byte program records of a 24-byte name
// (NUL-padded; 24 characters fill it without one) and 18 little-endian IEEE
// single-precision values, parameter 0 first. A bank holds 17 records, a
// preset one; anything after them is ignored.
//
// A file is accepted whole or not at all: a short file or a non-finite value
// anywhere refuses it. Values outside 0..1 are clamped, as the plug-in's own
// loader stores them.
#pragma once

#include <array>
#include <string>
#include <vector>

// One stored program: its name and the values of sound parameters 0..17.
struct ProgramRecord {
    static constexpr int kValueCount = 18;

    std::string name;
    std::array<float, kValueCount> values{};
};

class ProgramFile {
public:
    enum class Kind {
        Bank,
        Preset
    };

    static constexpr size_t kHeaderBytes = 5;
    static constexpr size_t kNameBytes = 24;
    static constexpr size_t kRecordBytes = kNameBytes + 4 * ProgramRecord::kValueCount; // 96
    static constexpr int kBankPrograms = 17;
    static constexpr size_t kBankBytes = kHeaderBytes + kBankPrograms * kRecordBytes; // 1637
    static constexpr size_t kPresetBytes = kHeaderBytes + kRecordBytes;               // 101
    static constexpr unsigned char kBankKind = 0x37;                                  // '7'
    static constexpr unsigned char kPresetKind = 0x21;                                // '!'
    static constexpr unsigned char kMidiKind = 0x0B; // the MIDI-settings file, never read here

    // Reads path as a file of kind; false with a one-line message otherwise.
    bool read(const std::string& path, Kind kind, std::string& error);
    // The same check on bytes already in memory; label names them in messages.
    bool parse(const std::string& bytes, Kind kind, const std::string& label, std::string& error);

    // Programs known otherwise (the factory bank), named label in messages.
    void assign(std::vector<ProgramRecord> programs, const std::string& label)
    {
        records = std::move(programs);
        sourceLabel = label;
    }

    const std::vector<ProgramRecord>& programs() const { return records; }

    // The program chosen by text: a whole number is an index, anything else a
    // name, matched exactly, else ignoring case if only one program matches.
    // -1 with a message when there is none or more than one.
    int find(const std::string& text, std::string& error) const;

    static const char* kindName(Kind kind) { return kind == Kind::Bank ? "bank" : "preset"; }

    // The bytes of a preset file holding one program: the name cut to 24
    // bytes, values clamped to 0..1 (non-finite ones written as 0).
    static std::string presetBytes(const ProgramRecord& program);
    // Writes them to path as the plug-in saves its files (os::replaceFileContents:
    // whole or not at all, through links); false with a one-line message otherwise.
    static bool writePreset(const std::string& path, const ProgramRecord& program, std::string& error);

private:
    bool checkHeader(const std::string& bytes, Kind kind, std::string& error) const;
    bool readRecord(const std::string& bytes, size_t offset, int program, ProgramRecord& record,
                    std::string& error) const;
    int findIndex(const std::string& text, std::string& error) const;
    int findName(const std::string& text, std::string& error) const;

    std::string sourceLabel;
    std::vector<ProgramRecord> records;
};
