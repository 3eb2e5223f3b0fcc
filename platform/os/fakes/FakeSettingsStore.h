// An in-memory settings store for tests. Keys and value names compare
// without regard to ASCII case, as in the real store. Switches make each
// failure of the callers happen: opening for reading, opening for writing,
// creating, and the n-th write (counted over all keys) failing. Every
// successful write is recorded in order.
#pragma once

#include "SettingsStore.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tyx::os {

class FakeSettingsStore : public SettingsStore {
public:
    using Value = std::variant<std::string, uint32_t>;
    struct Write {
        std::string path;
        std::string name;
        Value value;
    };

    // Failure switches.
    bool failOpenForRead = false;
    bool failOpenForWrite = false;
    bool failCreate = false;
    int failWriteNumber = 0;                  // 1-based over all writes; 0: none fails
    bool failWritesAfterFirstFailure = false; // every write from failWriteNumber on fails

    // Record.
    std::vector<Write> writes; // successful ones, in order
    int writeAttempts = 0;
    int openForReadCalls = 0, openForWriteCalls = 0, createCalls = 0;

    // Setting up and inspecting the contents directly (no switch applies).
    void addKey(const std::string& path) { keys[fold(path)]; }
    void set(const std::string& path, const std::string& name, Value value)
    {
        keys[fold(path)][fold(name)] = std::move(value);
    }
    void erase(const std::string& path, const std::string& name)
    {
        const auto key = keys.find(fold(path));
        if (key != keys.end()) key->second.erase(fold(name));
    }
    bool hasKey(const std::string& path) const
    {
        const std::string key = fold(path);
        const std::string below = key + '\\';
        return std::any_of(keys.begin(), keys.end(),
                           [&](const auto& entry) { return entry.first == key || entry.first.starts_with(below); });
    }
    const Value* find(const std::string& path, const std::string& name) const
    {
        const auto key = keys.find(fold(path));
        if (key == keys.end()) return nullptr;
        const auto value = key->second.find(fold(name));
        return value == key->second.end() ? nullptr : &value->second;
    }
    const std::string* string(const std::string& path, const std::string& name) const
    {
        const Value* value = find(path, name);
        return value ? std::get_if<std::string>(value) : nullptr;
    }
    const uint32_t* dword(const std::string& path, const std::string& name) const
    {
        const Value* value = find(path, name);
        return value ? std::get_if<uint32_t>(value) : nullptr;
    }

    std::unique_ptr<SettingsKey> openForRead(const char* path) override
    {
        ++openForReadCalls;
        if (failOpenForRead || !path || !hasKey(path)) return nullptr;
        return std::make_unique<Key>(*this, path, false);
    }
    std::unique_ptr<SettingsKey> openForWrite(const char* path) override
    {
        ++openForWriteCalls;
        if (failOpenForWrite || !path || !hasKey(path)) return nullptr;
        return std::make_unique<Key>(*this, path, true);
    }
    std::unique_ptr<SettingsKey> createForWrite(const char* path) override
    {
        ++createCalls;
        if (failCreate || !path || path[0] == '\0') return nullptr;
        addKey(path);
        return std::make_unique<Key>(*this, path, true);
    }

private:
    // A key refers to its store, which must outlive it.
    class Key : public SettingsKey {
    public:
        Key(FakeSettingsStore& store, std::string path, bool writable)
            : store(store), path(std::move(path)), writable(writable)
        {}

        bool readString(const char* name, char* out, size_t size) override
        {
            const std::string* value = name ? store.string(path, name) : nullptr;
            if (!value || !out || size == 0) return false;
            const size_t length = std::min(value->size(), size - 1);
            std::memcpy(out, value->data(), length);
            out[length] = '\0';
            return true;
        }
        bool readDword(const char* name, uint32_t& out) override
        {
            const uint32_t* value = name ? store.dword(path, name) : nullptr;
            if (!value) return false;
            out = *value;
            return true;
        }
        bool writeString(const char* name, const char* value) override
        {
            return value && write(name, std::string(value));
        }
        bool writeDword(const char* name, uint32_t value) override { return write(name, value); }

    private:
        bool write(const char* name, Value value)
        {
            if (!writable || !name) return false;
            const int number = ++store.writeAttempts;
            const int failing = store.failWriteNumber;
            if (failing > 0 && (number == failing || (store.failWritesAfterFirstFailure && number > failing)))
                return false;
            store.set(path, name, value);
            store.writes.push_back({path, name, std::move(value)});
            return true;
        }

        FakeSettingsStore& store;
        std::string path;
        bool writable;
    };

    static std::string fold(std::string text)
    {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return text;
    }

    std::map<std::string, std::map<std::string, Value>> keys; // by folded path, then folded name
};

} // namespace tyx::os
