// The registry's stand-in: keys named by backslash paths
// ("SOFTWARE\Tyx-auralworks\Tyx70", its subkey "...\MIDI") holding typed
// values (strings and 32-bit numbers). Opening for reading fails when the
// key does not exist; opening for writing fails when it does not exist or
// cannot be written; creating fails only when the store cannot be written.
// So every failure path of the callers can happen, and a fake can force each.
//
// Values that belong together (the 18 MIDI bindings, the default bank's file
// and folder) are written with one writeValues and read through one key: a
// reader then sees all of them or none, never a mixture of two writers'
// values (the settings file by its snapshots, the registry by its lock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tyx::os {

// One value for SettingsKey::writeValues: a string or a 32-bit number.
struct SettingsValue {
    const char* name;
    bool isString;
    const char* text; // isString
    uint32_t number;  // !isString

    static SettingsValue string(const char* name, const char* text) { return {name, true, text, 0}; }
    static SettingsValue dword(const char* name, uint32_t number) { return {name, false, nullptr, number}; }
};

class SettingsKey {
public:
    virtual ~SettingsKey() = default;

    // Copies a string value into out (size bytes, always terminated, cut if
    // longer). False when the value is missing or not a string.
    virtual bool readString(const char* name, char* out, size_t size) = 0;
    // False when the value is missing or not a 32-bit number.
    virtual bool readDword(const char* name, uint32_t& out) = 0;

    // Each write is stored when it returns true; false when it could not be.
    // Only keys opened for writing or created can write.
    virtual bool writeString(const char* name, const char* value) = 0;
    virtual bool writeDword(const char* name, uint32_t value) = 0;

    // Writes count values as one change where the store can: true when all
    // were stored; false when none was (or, in a store that writes each value
    // on its own, such as the registry, when one failed and the rest were not
    // tried). This default writes them one at a time.
    virtual bool writeValues(const SettingsValue* values, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            const SettingsValue& value = values[i];
            if (!(value.isString ? writeString(value.name, value.text) : writeDword(value.name, value.number)))
                return false;
        }
        return true;
    }
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The key for reading; null when it does not exist or cannot be read. In
    // the settings file, its values are those of the moment it was opened.
    virtual std::unique_ptr<SettingsKey> openForRead(const char* path) = 0;
    // An existing key for writing; null when missing or not writable.
    virtual std::unique_ptr<SettingsKey> openForWrite(const char* path) = 0;
    // Creates the key (and its parents) if needed, for writing; null when the
    // store cannot be written. In the settings file a new key appears with
    // its first values, so no reader finds it empty.
    virtual std::unique_ptr<SettingsKey> createForWrite(const char* path) = 0;
};

} // namespace tyx::os
