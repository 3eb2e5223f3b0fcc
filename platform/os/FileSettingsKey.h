// A key of a FileSettingsStore. It carries the file's path, not a reference
// to the store, so it may outlive the store that opened it. Every read looks
// at the file as it is now, and every write is one locked update of it.
#pragma once

#include "FileSettingsStore.h"

#include <string>

namespace tyx::os {

class FileSettingsKey : public SettingsKey {
public:
    FileSettingsKey(const std::string& filePath, std::string keyPath, bool writable)
        : store(filePath), path(std::move(keyPath)), writable(writable) {}

    bool readString(const char* name, char* out, size_t size) override;
    bool readDword(const char* name, uint32_t& out) override;
    bool writeString(const char* name, const char* value) override;
    bool writeDword(const char* name, uint32_t value) override;

private:
    const SettingsFile::Value* find(const SettingsFile& file, const char* name) const;
    bool write(const char* name, const SettingsFile::Value& value);

    FileSettingsStore store;
    std::string path;
    bool writable;
};

} // namespace tyx::os
