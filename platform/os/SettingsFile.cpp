/*
 * Turns settings text into a sorted map of keys and values and back again. parse() walks the text
 * line by line, carrying the section that the last header opened, and files each value there;
 * serialize() writes the map out under a fixed header. Sections and values are looked up by their
 * folded spelling, while the first spelling is kept beside them for output. The checks on paths,
 * names and values are shared or matched between parsing and editing, so what set() accepts can be
 * read back.
 */
#include "SettingsFile.h"

#include <utility>

namespace tyx::os {

namespace {

constexpr std::string_view kStringTag = "str:";
constexpr std::string_view kDwordTag = "dword:";
constexpr std::string_view kHeader = "# Tyx70 settings. Each [section] is a key; each line below it a value:\n"
                                     "# name=str:text (escapes \\\\ \\n \\r \\t \\xHH) or name=dword:decimal.\n";

// Plain ASCII arithmetic rather than tolower, so the host's locale cannot change which names are
// equal.
char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string folded(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = foldCase(c);
    return out;
}

bool isPrintableAscii(char c) { return c >= 0x20 && c <= 0x7e; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Control characters, DEL and the backslash are escaped; other bytes
// (UTF-8 included) are written as they are.
void appendEscaped(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    for (char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character; the unsigned copy prevents that.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte == 0x7f) {
            // Always two digits, as unescape() expects: byte 0x1b becomes \x1b.
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else
            out += c;
    }
}

// False for an unknown or cut escape, an escaped NUL, or a raw control byte.
bool unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // Here i is at the x, and both digits must lie inside the text. For \x4 the size is 3
            // and i is 1, so 3 >= 3 refuses it; \x41 has size 4 and passes.
            if (i + 2 >= text.size()) return false;
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
            out += char(high * 16 + low);
            i += 2;
            break;
        }
        default: return false;
        }
        if (out.size() > SettingsFile::kMaxStringBytes) return false;
    }
    // Plain characters skip the check inside the loop through continue, so the limit is tested
    // once more here.
    return out.size() <= SettingsFile::kMaxStringBytes;
}

// Decimal 0..4294967295, digits only.
bool parseDword(std::string_view text, uint32_t& out)
{
    // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum. Leading zeros count
    // towards the ten.
    if (text.empty() || text.size() > 10) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint64_t(c - '0');
    }
    if (value > UINT32_MAX) return false;
    out = uint32_t(value);
    return true;
}

// A NUL is refused here because it would be written as \x00, which unescape() rejects, and the
// value would be lost at the next load.
bool isValidValue(const SettingsFile::Value& value)
{
    return value.type == SettingsFile::Value::Type::Dword ||
           (value.text.size() <= SettingsFile::kMaxStringBytes && value.text.find('\0') == std::string::npos);
}

} // namespace

bool SettingsFile::isValidPath(std::string_view path)
{
    if (path.empty() || path.size() > kMaxPathBytes) return false;
    if (path.front() == '\\' || path.back() == '\\') return false;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (!isPrintableAscii(c) || c == '[' || c == ']') return false;
        // Reading path[i + 1] stays in range, since a path ending in a backslash was refused
        // above.
        if (c == '\\' && path[i + 1] == '\\') return false; // an empty component
    }
    // Spaces at either end of the path would not survive a hand edit of the header.
    return path.front() != ' ' && path.back() != ' ';
}

bool SettingsFile::isValidName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    if (name.front() == '[' || name.front() == '#' || name.front() == ';') return false;
    for (char c : name)
        if (!isPrintableAscii(c) || c == '=' || c == ' ' || c == '\t') return false;
    return true;
}

SettingsFile SettingsFile::parse(std::string_view text)
{
    SettingsFile file;
    Section* current = nullptr;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Accepts files saved with CRLF line ends; without this the \r would make a string value
        // fail in unescape().
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!file.parseLine(line, current)) ++file.damaged;
    }
    return file;
}

bool SettingsFile::parseLine(std::string_view line, Section*& current)
{
    // The limit leaves room for the longest value set() allows with every byte escaped to four:
    // 255 + 5 + 32768 = 33028, under 33039.
    if (line.size() > kMaxLineBytes) return false;
    const std::string_view content = trimmed(line);
    if (content.empty() || content.front() == '#' || content.front() == ';') return true;
    if (content.front() == '[') {
        // Values after a header that cannot be read belong to no key: they are
        // damaged too, never filed under the key before.
        current = nullptr;
        // This also refuses a lone "[", so the content has at least two characters when the
        // brackets are cut off.
        if (content.back() != ']') return false;
        const std::string_view path = content.substr(1, content.size() - 2);
        if (!isValidPath(path)) return false;
        current = sectionFor(path);
        return true;
    }
    // Passes the untrimmed line, because spaces at the end of a string belong to its value. A
    // value before the first header has no section and counts as damaged.
    return current != nullptr && parseValueLine(line, *current);
}

bool SettingsFile::parseValueLine(std::string_view line, Section& section)
{
    // Splits at the first equals sign; names cannot contain one, so later ones are part of the
    // value.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view name = trimmed(line.substr(0, equals));
    if (!isValidName(name)) return false;
    std::string_view data = line.substr(equals + 1);
    while (!data.empty() && (data.front() == ' ' || data.front() == '\t'))
        data.remove_prefix(1);

    Value value;
    if (data.starts_with(kStringTag)) {
        value.type = Value::Type::String;
        if (!unescape(data.substr(kStringTag.size()), value.text)) return false;
    } else if (data.starts_with(kDwordTag)) {
        value.type = Value::Type::Dword;
        if (!parseDword(trimmed(data.substr(kDwordTag.size())), value.number)) return false;
    } else {
        return false;
    }
    // Reached only once the value has been read in full, so a damaged line leaves an earlier value
    // of that name in place.
    auto [it, inserted] = section.values.try_emplace(folded(name), Entry{std::string(name), value});
    if (!inserted) it->second.value = std::move(value); // the later line wins
    return true;
}

// Output is ordered by folded path and name, whatever the order of the input. Comments and damaged
// lines are not held in the map and so are not written back; a key without values still gets its
// header.
std::string SettingsFile::serialize() const
{
    std::string out(kHeader);
    for (const auto& [foldedPath, section] : sections) {
        out += '\n';
        out += '[';
        out += section.path;
        out += "]\n";
        for (const auto& [foldedName, entry] : section.values) {
            out += entry.name;
            out += '=';
            if (entry.value.type == Value::Type::String) {
                out += kStringTag;
                appendEscaped(out, entry.value.text);
            } else {
                out += kDwordTag;
                out += std::to_string(entry.value.number);
            }
            out += '\n';
        }
    }
    return out;
}

bool SettingsFile::hasKey(std::string_view path) const
{
    if (!isValidPath(path)) return false;
    const std::string key = folded(path);
    if (sections.count(key)) return true;
    // The backslash keeps the match to whole components: for "soft" the prefix finds "soft\midi"
    // but not "software". The first entry not below the prefix settles it, as the map is sorted.
    const std::string prefix = key + '\\';
    const auto below = sections.lower_bound(prefix);
    return below != sections.end() && below->first.starts_with(prefix);
}

// Needs no validity check, because only valid paths and names are ever stored. The result points
// into the map, so a later set() of the same value changes what it shows.
const SettingsFile::Value* SettingsFile::find(std::string_view path, std::string_view name) const
{
    const auto section = sections.find(folded(path));
    if (section == sections.end()) return nullptr;
    const auto entry = section->second.values.find(folded(name));
    return entry == section->second.values.end() ? nullptr : &entry->second.value;
}

bool SettingsFile::addKey(std::string_view path)
{
    if (!isValidPath(path)) return false;
    sectionFor(path);
    return true;
}

bool SettingsFile::set(std::string_view path, std::string_view name, const Value& value)
{
    // All three are checked before sectionFor(), so a refused value does not leave a new empty key
    // behind.
    if (!isValidPath(path) || !isValidName(name) || !isValidValue(value)) return false;
    Section& section = *sectionFor(path);
    auto [it, inserted] = section.values.try_emplace(folded(name), Entry{std::string(name), value});
    if (!inserted) it->second.value = value;
    return true;
}

// A repeated header, in any case, returns the section already there, so its values merge. Map
// nodes do not move on insertion, which keeps the pointer held by parse() usable while keys are
// added.
SettingsFile::Section* SettingsFile::sectionFor(std::string_view path)
{
    auto [it, inserted] = sections.try_emplace(folded(path));
    if (inserted) it->second.path = std::string(path);
    return &it->second;
}

} // namespace tyx::os
