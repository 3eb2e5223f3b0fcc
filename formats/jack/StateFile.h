// The program's state between runs: the core's state bytes (bank, current
// program, bindings) in a file of their own, beside the plug-ins' settings
// file. Written whole through a temporary file and a rename, and only when
// the bytes differ from what the file holds; a damaged file is refused
// whole, copied aside, and left as it is until there is something new to
// write over it.
//
// Threads: the program's main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tyx {
class PluginCore;
}

namespace tyx::jack {

class StateFile {
public:
    // The file for a client name in the settings folder
    // (${XDG_CONFIG_HOME:-$HOME/.config}/Tyx-auralworks/NAME.jack-state, the
    // name's characters other than letters, digits, '.', '-' and '_' as '_');
    // empty when there is no settings folder.
    static std::string defaultPath(const std::string& clientName);
    // The plug-ins' settings file (for --help).
    static std::string settingsPath();
    static constexpr const char* kDamagedSuffix = ".damaged";

    explicit StateFile(std::string path) : filePath(std::move(path)) {}
    const std::string& path() const { return filePath; }

    enum class Outcome {
        Missing,  // no file yet: the core is left as it is
        Restored, // the core holds the file's state
        Refused,  // damaged or unreadable: the core is left as it is, `message` says why
    };
    // `current` is the core's state now: what counts as written when the file
    // is refused, so that only a change replaces it.
    Outcome restore(PluginCore& core, const std::vector<uint8_t>& current, std::string& message);
    // Writes `bytes` when they differ from what the file holds. False (and
    // `message`) when the file could not be written.
    bool save(const std::vector<uint8_t>& bytes, std::string& message);
    // True when `bytes` are what the file holds (or, after a refusal, what
    // the program started with).
    bool holds(const std::vector<uint8_t>& bytes) const { return known && bytes == written; }

private:
    std::string filePath;
    std::vector<uint8_t> written; // what the file holds
    bool known = false;           // `written` is meaningful
};

} // namespace tyx::jack
