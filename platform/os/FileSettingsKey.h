// A key of a FileSettingsStore. It carries the file's path, not a reference
// to the store, so it may outlive the store that opened it. Reads come from
// the file as it was when the key was opened (and as this key last wrote it),
// so values read together belong together; every write is one locked update
// of the file as it is now.
#pragma once

#include "FileSettingsStore.h"

#include <string>

namespace tyx::os {

class FileSettingsKey : public SettingsKey {
public:
    FileSettingsKey(const std::string& filePath, std::string keyPath, bool writable, SettingsFile snapshot)
        : store(filePath), path(std::move(keyPath)), writable(writable), snapshot(std::move(snapshot))
    {}

    bool readString(const char* name, char* out, size_t size) override;
    bool readDword(const char* name, uint32_t& out) override;
    bool writeString(const char* name, const char* value) override;
    bool writeDword(const char* name, uint32_t value) override;
    // All in one update: one lock, one flush, one rename.
    bool writeValues(const SettingsValue* values, size_t count) override;

private:
    const SettingsFile::Value* find(const char* name) const;

    FileSettingsStore store;
    std::string path;
    bool writable;
    SettingsFile snapshot;
};

} // namespace tyx::os
