#include "FileSettingsKey.h"

#include <algorithm>
#include <cstring>

namespace tyx::os {

const SettingsFile::Value* FileSettingsKey::find(const SettingsFile& file, const char* name) const
{
    return name ? file.find(path, name) : nullptr;
}

bool FileSettingsKey::readString(const char* name, char* out, size_t size)
{
    if (!out || size == 0) return false;
    const SettingsFile file = store.load();
    const SettingsFile::Value* value = find(file, name);
    if (!value || value->type != SettingsFile::Value::Type::String) return false;
    // Cut to the caller's buffer, always terminated.
    const size_t length = std::min(value->text.size(), size - 1);
    std::memcpy(out, value->text.data(), length);
    out[length] = '\0';
    return true;
}

bool FileSettingsKey::readDword(const char* name, uint32_t& out)
{
    const SettingsFile file = store.load();
    const SettingsFile::Value* value = find(file, name);
    if (!value || value->type != SettingsFile::Value::Type::Dword) return false;
    out = value->number;
    return true;
}

bool FileSettingsKey::writeString(const char* name, const char* value)
{
    if (!value) return false;
    SettingsFile::Value stored;
    stored.type = SettingsFile::Value::Type::String;
    stored.text = value;
    return write(name, stored);
}

bool FileSettingsKey::writeDword(const char* name, uint32_t value)
{
    SettingsFile::Value stored;
    stored.type = SettingsFile::Value::Type::Dword;
    stored.number = value;
    return write(name, stored);
}

bool FileSettingsKey::write(const char* name, const SettingsFile::Value& value)
{
    if (!writable || !name) return false;
    // Read-modify-write of the current file: values other instances wrote
    // since this key was opened are kept.
    return store.update([&](SettingsFile& file) { return file.set(path, name, value); });
}

} // namespace tyx::os
