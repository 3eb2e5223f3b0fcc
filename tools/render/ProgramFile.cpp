/*
 * Turns the bytes of a bank or preset into program records, finds one of them by index or name,
 * and lays a record out again as preset bytes. Reading runs from read through parse to the header
 * check and then to one readRecord per program; the records replace the member only once all have
 * passed. Lookup works on the records and label left by the last parse or assign, so one of those
 * must come first: with no records, every lookup fails with a message. The two functions that
 * write a preset are static and touch neither member.
 */
#include "ProgramFile.h"

#include "AtomicFile.h"
#include "RegularFile.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The identifier is the plug-in's id 'Tx70' stored as a little-endian 32-bit
// integer, so it reads "07xT"; some writers store it the other way round.
constexpr char kIdentifier[] = "07xT";
constexpr char kSwappedIdentifier[] = "Tx70";
constexpr size_t kIdentifierBytes = 4;
constexpr size_t kKindOffset = 4;

size_t expectedBytes(ProgramFile::Kind kind)
{
    return kind == ProgramFile::Kind::Bank ? ProgramFile::kBankBytes : ProgramFile::kPresetBytes;
}

unsigned char kindByte(ProgramFile::Kind kind)
{
    return kind == ProgramFile::Kind::Bank ? ProgramFile::kBankKind : ProgramFile::kPresetKind;
}

// Bytes as the user may see them: printable characters, '?' for the rest.
std::string printable(const std::string& bytes)
{
    std::string text = bytes;
    // The cast below matters: isprint is undefined for negative values, which bytes from 0x80 up
    // have where char is signed.
    for (char& c : text)
        if (!std::isprint((unsigned char)c)) c = '?';
    return text;
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return text;
}

// Built byte by byte, so the result does not depend on the machine's byte order: 00 00 80 3F gives
// 0x3F800000, which is 1.0. Without the unsigned char cast a byte of 0x80 or more could be
// sign-extended over the bits above it. The caller must ensure that four bytes exist at the
// offset.
float littleEndianFloat(const std::string& bytes, size_t at)
{
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i)
        bits |= (uint32_t)(unsigned char)bytes[at + i] << (8 * i);
    return std::bit_cast<float>(bits);
}

// The plug-in's loader stores every value clamped to 0..1, infinities too.
float clamped(float value) { return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value; }

} // namespace

bool ProgramFile::read(const std::string& path, Kind kind, std::string& error)
{
    const std::string what = std::string(kindName(kind)) + " '" + path + "'";
    // Only the bytes the format needs: whatever follows them is ignored.
    std::string bytes(expectedBytes(kind), '\0');
    size_t got = 0;
    const tyx::os::FileRead read =
        tyx::os::readRegularFile(path.c_str(), false, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), got);
    if (read == tyx::os::FileRead::NotRegular) {
        error = "cannot read " + what + ": not a regular file";
        return false;
    }
    if (read != tyx::os::FileRead::Read) {
        error = "cannot read " + what + ": " + std::strerror(errno);
        return false;
    }
    // Trimmed to what was really read; otherwise the NUL padding would make a short file look
    // complete to checkHeader.
    bytes.resize(got);
    return parse(bytes, kind, "'" + path + "'", error);
}

bool ProgramFile::parse(const std::string& bytes, Kind kind, const std::string& label, std::string& error)
{
    // Set before any check, because the messages of checkHeader and readRecord name the source by
    // it. The old records go at the same time, so a failed parse leaves no programs rather than
    // those of an earlier file.
    sourceLabel = label;
    records.clear();
    if (!checkHeader(bytes, kind, error)) return false;
    const int count = kind == Kind::Bank ? kBankPrograms : 1;
    // Filled aside from the member, so that a damaged record halfway through a bank leaves nothing
    // half loaded.
    std::vector<ProgramRecord> programs((size_t)count);
    // Program i starts at 5 + 96 * i. The last of a bank, 16, starts at 1541 and ends at 1637,
    // exactly the size checkHeader has required, so readRecord needs no bounds check of its own.
    for (int i = 0; i < count; ++i)
        if (!readRecord(bytes, kHeaderBytes + (size_t)i * kRecordBytes, kind == Kind::Bank ? i : -1,
                        programs[(size_t)i], error))
            return false;
    records = std::move(programs);
    return true;
}

bool ProgramFile::checkHeader(const std::string& bytes, Kind kind, std::string& error) const
{
    const std::string kindText = kindName(kind);
    const std::string sizeText = kindText + " file is " + std::to_string(expectedBytes(kind)) + " bytes";
    // The header must be complete before the identifier and the kind byte are looked at below.
    if (bytes.size() < kHeaderBytes) {
        error = sourceLabel + " is too short to be a Tyx70 " + kindText + " (" + std::to_string(bytes.size()) +
                " bytes; a " + sizeText + ")";
        return false;
    }
    const std::string identifier = bytes.substr(0, kIdentifierBytes);
    if (identifier != kIdentifier && identifier != kSwappedIdentifier) {
        error = sourceLabel + " is not a Tyx70 " + kindText + " file: it starts with '" + printable(identifier) +
                "', not '" + kIdentifier + "'";
        return false;
    }
    // Unsigned, so that the comparisons with the kind constants and the hexadecimal output see
    // 0..255.
    const unsigned char found = (unsigned char)bytes[kKindOffset];
    if (found != kindByte(kind)) {
        if (found == kPresetKind)
            error = sourceLabel + " is a preset file, not a bank (give it with --preset)";
        else if (found == kBankKind)
            error = sourceLabel + " is a bank file, not a preset (give it with --bank and --program)";
        else if (found == kMidiKind)
            error = sourceLabel + " is a MIDI-settings file, not a " + kindText;
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", found);
            error = sourceLabel + " is not a Tyx70 " + kindText + " file: unknown kind byte " + hex;
        }
        return false;
    }
    // Tested after the kind, so that a 101-byte preset given as a bank is named as a preset and
    // not as a bank cut short.
    if (bytes.size() < expectedBytes(kind)) {
        error = sourceLabel + " is cut short: " + std::to_string(bytes.size()) + " bytes, but a " + sizeText;
        return false;
    }
    return true;
}

// program: the index within a bank, -1 for the one program of a preset.
bool ProgramFile::readRecord(const std::string& bytes, size_t offset, int program, ProgramRecord& record,
                             std::string& error) const
{
    const std::string field = bytes.substr(offset, kNameBytes);
    // A name that fills all 24 bytes has no NUL; find then returns npos and substr keeps the whole
    // field.
    record.name = field.substr(0, field.find('\0')); // bytes after the first NUL mean nothing
    for (int p = 0; p < ProgramRecord::kValueCount; ++p) {
        // Parameter p lies 24 + 4 * p bytes into the record, so parameter 17 takes bytes 92 to 95,
        // the last four.
        const float value = littleEndianFloat(bytes, offset + kNameBytes + 4 * (size_t)p);
        if (std::isnan(value)) { // no clamp can place it; an infinity is clamped as any other value
            const std::string where = program < 0 ? "" : "program " + std::to_string(program) + " ";
            error = sourceLabel + " is damaged: " + where + "\"" + printable(record.name) + "\", parameter " +
                    std::to_string(p) + " holds NaN";
            return false;
        }
        record.values[(size_t)p] = clamped(value);
    }
    return true;
}

int ProgramFile::find(const std::string& text, std::string& error) const
{
    // The test for empty text is needed because all_of is true for an empty range. Text with any
    // other character, such as "-1" or "3a", is looked up as a name, while a name made only of
    // digits is reached by its index.
    const bool number =
        !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
    return number ? findIndex(text, error) : findName(text, error);
}

int ProgramFile::findIndex(const std::string& text, std::string& error) const
{
    // This is -1 when there are no records, which makes the range check refuse every index.
    const int last = (int)records.size() - 1;
    // At most three digits matter; longer numbers are out of range anyway.
    const long index = text.size() > 3 ? -1 : std::strtol(text.c_str(), nullptr, 10);
    if (index < 0 || index > last) {
        error = "program " + text + " is outside 0.." + std::to_string(last) + " (" + sourceLabel + ")";
        return -1;
    }
    return (int)index;
}

int ProgramFile::findName(const std::string& text, std::string& error) const
{
    // Both lists are filled in one pass, and an exact match wins over any number of loose ones. In
    // a bank with "Lead" and "LEAD", the text "Lead" finds the first, while "lead" matches both
    // loosely and is refused as ambiguous.
    std::vector<int> exact, loose;
    for (int i = 0; i < (int)records.size(); ++i) {
        const std::string& name = records[(size_t)i].name;
        if (name == text) exact.push_back(i);
        if (lowered(name) == lowered(text)) loose.push_back(i);
    }
    if (!exact.empty()) return exact[0]; // a bank may hold one name twice: the first is meant
    if (loose.size() == 1) return loose[0];
    if (loose.empty()) {
        error = "no program named '" + text + "' in " + sourceLabel + " (--bank FILE --list shows the names)";
        return -1;
    }
    error = "program name '" + text + "' is ambiguous in " + sourceLabel + ": it matches";
    for (int i : loose) {
        // Appended piece by piece: g++ 12 warns wrongly about "literal" + temporary here.
        error += ' ';
        error += std::to_string(i);
        error += " \"";
        error += printable(records[(size_t)i].name);
        error += '"';
    }
    return -1;
}

std::string ProgramFile::presetBytes(const ProgramRecord& program)
{
    // The zero fill is also the padding of a name shorter than 24 bytes; a longer name is cut by
    // the min below, and one of exactly 24 gets no NUL.
    std::string bytes(kPresetBytes, '\0');
    std::memcpy(&bytes[0], kIdentifier, kIdentifierBytes);
    bytes[kKindOffset] = (char)kPresetKind;
    std::memcpy(&bytes[kHeaderBytes], program.name.data(), std::min(program.name.size(), kNameBytes));
    for (size_t i = 0; i < ProgramRecord::kValueCount; ++i) {
        // Finiteness is tested first because clamped returns NaN unchanged, both its comparisons
        // being false. An infinity becomes 0 here, whereas readRecord clamps a positive one to 1.
        const float value = std::isfinite(program.values[i]) ? clamped(program.values[i]) : 0.0f;
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        // Lowest byte first, the reverse of littleEndianFloat: 0.5 is 0x3F000000 and is written as
        // 00 00 00 3F.
        for (size_t b = 0; b < 4; ++b)
            bytes[kHeaderBytes + kNameBytes + 4 * i + b] = (char)(unsigned char)(bits >> (8 * b));
    }
    return bytes;
}

bool ProgramFile::writePreset(const std::string& path, const ProgramRecord& program, std::string& error)
{
    const std::string bytes = presetBytes(program);
    // Cleared so that an error left over from some earlier call is not reported; a failure that
    // leaves it at 0 is told as a read-only file.
    errno = 0;
    if (!tyx::os::replaceFileContents(path.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
        // Copied at once, since building the message may allocate and change errno.
        const int cause = errno;
        error = "cannot write preset '" + path + "': " + (cause ? std::strerror(cause) : "the file is read-only");
        return false;
    }
    return true;
}
