/*
 * Reads are answered from the snapshot alone, while writes go through the store's update and
 * refresh the snapshot once the file is replaced. The two single-value writers pass a list of one
 * to writeValues, so the writable check and the validation sit in one place. After a failed write
 * the snapshot is unchanged.
 */
#include "FileSettingsKey.h"

#include <algorithm>
#include <cstring>

namespace tyx::os {

namespace {

bool toValue(const SettingsValue& in, SettingsFile::Value& out)
{
    // Refused here because assigning a null text to a std::string is undefined.
    if (!in.name || (in.isString && !in.text)) return false;
    out.type = in.isString ? SettingsFile::Value::Type::String : SettingsFile::Value::Type::Dword;
    out.text = in.isString ? in.text : "";
    out.number = in.isString ? 0 : in.number;
    return true;
}

} // namespace

const SettingsFile::Value* FileSettingsKey::find(const char* name) const
{
    return name ? snapshot.find(path, name) : nullptr;
}

bool FileSettingsKey::readString(const char* name, char* out, size_t size)
{
    // A size of 0 would make size - 1 below wrap to a huge length.
    if (!out || size == 0) return false;
    const SettingsFile::Value* value = find(name);
    // A value stored as a number is not converted; it reads as missing.
    if (!value || value->type != SettingsFile::Value::Type::String) return false;
    // Cut to the caller's buffer, always terminated.
    const size_t length = std::min(value->text.size(), size - 1);
    // "hello" into a buffer of 4 copies 3 bytes and gives "hel".
    std::memcpy(out, value->text.data(), length);
    out[length] = '\0';
    return true;
}

bool FileSettingsKey::readDword(const char* name, uint32_t& out)
{
    const SettingsFile::Value* value = find(name);
    if (!value || value->type != SettingsFile::Value::Type::Dword) return false;
    out = value->number;
    return true;
}

bool FileSettingsKey::writeString(const char* name, const char* value)
{
    const SettingsValue one = SettingsValue::string(name, value);
    return writeValues(&one, 1);
}

bool FileSettingsKey::writeDword(const char* name, uint32_t value)
{
    const SettingsValue one = SettingsValue::dword(name, value);
    return writeValues(&one, 1);
}

bool FileSettingsKey::writeValues(const SettingsValue* values, size_t count)
{
    if (!writable || (!values && count > 0)) return false;
    // Read-modify-write of the current file: values other instances wrote
    // since this key was opened are kept. The key itself (new when created)
    // appears together with these values. One bad value abandons them all.
    SettingsFile written;
    // Returning false makes update stop before it replaces the file, so values already set are
    // lost with its copy.
    const bool stored = store.update([&](SettingsFile& file) {
        for (size_t i = 0; i < count; ++i) {
            SettingsFile::Value value;
            if (!toValue(values[i], value) || !file.set(path, values[i].name, value)) return false;
        }
        // With no values the loop sets nothing, so the key is added by itself.
        if (count == 0 && !file.addKey(path)) return false;
        written = file;
        return true;
    });
    // Taken over only after the replacement succeeded, so reads never show values that were not
    // stored.
    if (stored) snapshot = std::move(written);
    return stored;
}

} // namespace tyx::os
