// The registry's stand-in: keys named by backslash paths
// ("SOFTWARE\Tyx-auralworks\Tyx70", its subkey "...\MIDI") holding typed
// values (strings and 32-bit numbers). Opening for reading fails when the
// key does not exist; opening for writing fails when it does not exist or
// cannot be written; creating fails only when the store cannot be written.
// So every failure path of the callers can happen, and a fake can force each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tyx::os {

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
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The key for reading; null when it does not exist or cannot be read.
    virtual std::unique_ptr<SettingsKey> openForRead(const char* path) = 0;
    // An existing key for writing; null when missing or not writable.
    virtual std::unique_ptr<SettingsKey> openForWrite(const char* path) = 0;
    // Creates the key (and its parents) if needed, for writing; null when the
    // store cannot be written.
    virtual std::unique_ptr<SettingsKey> createForWrite(const char* path) = 0;
};

} // namespace tyx::os
