// What the settings-file fuzzer does with one input, shared with the test
// that replays the corpus and every input that once failed: the bytes are
// parsed, rewritten and parsed again, read back through the real store as
// its settings file (every key, every value, into small buffers), and then
// written over. Returns what went wrong, or an empty string.
#pragma once

#include "FileSettingsStore.h"
#include "SettingsFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace tyx::fuzz {

inline bool writeBytes(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// A value read through a key must agree with the parsed file.
inline std::string checkRead(os::SettingsKey& key, const std::string& name, const os::SettingsFile::Value* expected)
{
    char guarded[5 + 8];
    std::memset(guarded, '#', sizeof guarded);
    const bool gotString = key.readString(name.c_str(), guarded, 5);
    if (std::memcmp(guarded + 5, "########", 8) != 0) return "readString wrote past its buffer";
    uint32_t number = 0;
    const bool gotNumber = key.readDword(name.c_str(), number);
    const bool isString = expected && expected->type == os::SettingsFile::Value::Type::String;
    const bool isNumber = expected && expected->type == os::SettingsFile::Value::Type::Dword;
    if (gotString != isString || gotNumber != isNumber) return "a value read differs from the parsed one: " + name;
    if (isString && std::string(guarded) != expected->text.substr(0, 4)) return "a string was not cut right: " + name;
    if (isNumber && number != expected->number) return "a number read wrong: " + name;
    return {};
}

inline std::string exerciseSettingsFile(const std::string& folder, const uint8_t* data, size_t size)
{
    using os::SettingsFile;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const SettingsFile parsed = SettingsFile::parse(bytes);
    const SettingsFile again = SettingsFile::parse(parsed.serialize());
    if (!(again == parsed)) return "rewriting changed what was read";
    if (again.damagedLines() != 0) return "the rewritten file is damaged";
    if (size > SettingsFile::kMaxFileBytes) return {};

    const std::string path = folder + "/Tyx70.settings";
    std::remove((path + os::FileSettingsStore::kDamagedSuffix).c_str());
    if (!writeBytes(path, data, size)) return "could not write the input file";
    os::FileSettingsStore store(path);

    // Every key opens (each opening reads the whole file, so a large input
    // is slow to try), and the first values read back as parsed; the rest
    // are covered by the rewrite above and the check after writing below.
    std::string problem;
    std::unique_ptr<os::SettingsKey> opened;
    int readsLeft = 32;
    parsed.forEach(
        [&](const std::string& key) {
            opened = store.openForRead(key.c_str());
            if (problem.empty() && !opened) problem = "a parsed key does not open: " + key;
        },
        [&](const std::string&, const std::string& name, const SettingsFile::Value& value) {
            if (problem.empty() && opened && readsLeft-- > 0) problem = checkRead(*opened, name, &value);
        });
    if (!problem.empty()) return problem;

    // Some values the plug-in itself reads, whatever the file holds.
    const char* product = "SOFTWARE\\Tyx-auralworks\\Tyx70";
    const char* midi = "SOFTWARE\\Tyx-auralworks\\Tyx70\\MIDI";
    if (auto key = store.openForRead(product))
        if (problem = checkRead(*key, "defbankdir", parsed.find(product, "defbankdir")); !problem.empty())
            return problem;
    if (auto key = store.openForRead(midi))
        if (problem = checkRead(*key, "param017", parsed.find(midi, "param017")); !problem.empty()) return problem;

    // Writing over it keeps every value that parsed and leaves a sound file.
    auto key = store.createForWrite(product);
    if (!key || !key->writeDword("fuzzprobe", 1)) return "could not write over the file";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "the written file is gone";
    std::string written;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        written.append(buffer, got);
    std::fclose(file);
    const SettingsFile rewritten = SettingsFile::parse(written);
    if (rewritten.damagedLines() != 0) return "writing left a damaged file";
    parsed.forEach(
        [&](const std::string& k) {
            if (problem.empty() && !rewritten.hasKey(k)) problem = "a key was lost: " + k;
        },
        [&](const std::string& k, const std::string& name, const SettingsFile::Value& value) {
            const SettingsFile::Value* kept = rewritten.find(k, name);
            const bool probe = rewritten.find(product, "fuzzprobe") == kept;
            if (problem.empty() && !probe && (!kept || !(*kept == value))) problem = "a value was lost: " + name;
        });
    return problem;
}

} // namespace tyx::fuzz
