// The settings file in memory: keys (backslash paths, one "[path]" section
// each) holding named string and 32-bit values, and its text form.
//
//   [SOFTWARE\Tyx-auralworks\Tyx70]
//   defbankdir=str:/home/me/banks/
//   defbankfile=str:live.tyb
//   [SOFTWARE\Tyx-auralworks\Tyx70\MIDI]
//   param000=dword:102
//
// Strings are escaped (\\ \n \r \t \xHH), so no value can break a line or
// hold a NUL. Key paths and value names are compared without regard to ASCII
// case, as the registry does; a name keeps the spelling it was first given.
// The parser never fails: a line it cannot read is counted as damaged and
// skipped, and so are the values under a damaged section header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tyx::os {

class SettingsFile {
public:
    struct Value {
        enum class Type {
            String,
            Dword
        };
        Type type = Type::String;
        std::string text;    // Type::String
        uint32_t number = 0; // Type::Dword
        bool operator==(const Value&) const = default;
    };

    // Limits that keep one line, and the whole file, small.
    static constexpr size_t kMaxPathBytes = 512;
    static constexpr size_t kMaxNameBytes = 255;
    static constexpr size_t kMaxStringBytes = 8192;
    static constexpr size_t kMaxLineBytes = kMaxNameBytes + 16 + 4 * kMaxStringBytes;
    static constexpr size_t kMaxFileBytes = 1 << 20;

    // Backslash-separated components of printable ASCII, none empty.
    static bool isValidPath(std::string_view path);
    // Printable ASCII without '=', not starting with '[', '#' or ';'.
    static bool isValidName(std::string_view name);

    static SettingsFile parse(std::string_view text);
    std::string serialize() const;

    // Lines that could not be read when parsed (0 for a sound file).
    size_t damagedLines() const { return damaged; }

    // True when the key, or a key below it, is present.
    bool hasKey(std::string_view path) const;
    // Null when the value is missing.
    const Value* find(std::string_view path, std::string_view name) const;

    // Both return false (and change nothing) for an invalid path, name or value.
    bool addKey(std::string_view path);
    bool set(std::string_view path, std::string_view name, const Value& value);

    // Visits every key as (path) and every value as (path, name, value), in order.
    template <typename KeyVisitor, typename ValueVisitor> void forEach(KeyVisitor onKey, ValueVisitor onValue) const
    {
        for (const auto& [folded, section] : sections) {
            onKey(section.path);
            for (const auto& [foldedName, entry] : section.values)
                onValue(section.path, entry.name, entry.value);
        }
    }

    bool operator==(const SettingsFile& other) const { return sections == other.sections; }

private:
    struct Entry {
        std::string name; // as first written
        Value value;
        bool operator==(const Entry&) const = default;
    };
    struct Section {
        std::string path;                    // as first written
        std::map<std::string, Entry> values; // by case-folded name
        bool operator==(const Section&) const = default;
    };

    Section* sectionFor(std::string_view path); // created if missing
    bool parseLine(std::string_view line, Section*& current);
    bool parseValueLine(std::string_view line, Section& section);

    std::map<std::string, Section> sections; // by case-folded path
    size_t damaged = 0;
};

} // namespace tyx::os
