/*
 * Keeps the core's state in one file and remembers in `written` and `known` what that file holds.
 * restore() runs first and sets this baseline; save() compares against it and replaces the file
 * only when the bytes differ.
 */
#include "StateFile.h"

#include "AtomicFile.h"
#include "FileSettingsStore.h"
#include "PluginCore.h"
#include "RegularFile.h"

#include <cerrno>
#include <cstring>

namespace tyx::jack {

namespace {

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

std::string StateFile::settingsPath() { return os::FileSettingsStore().filePath(); }

std::string StateFile::defaultPath(const std::string& clientName)
{
    const std::string settings = settingsPath();
    if (settings.empty()) return {};
    // A client "My Synth/1" gets "My_Synth_1.jack-state". Names that differ only in replaced
    // characters share a file.
    std::string name = clientName.empty() ? "Tyx70" : clientName;
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        if (!plain) c = '_';
    }
    if (name[0] == '.') name[0] = '_'; // never a hidden file, never ".."
    return folderOf(settings) + "/" + name + ".jack-state";
}

StateFile::Outcome StateFile::restore(PluginCore& core, const std::vector<uint8_t>& current, std::string& message)
{
    std::vector<uint8_t> data(PluginCore::kStateSize + 1); // one more: a longer file shows as too long
    size_t size = 0;
    const os::FileRead read = os::readRegularFile(filePath.c_str(), false, data.data(), data.size(), size);
    if (read == os::FileRead::NotOpened && errno == ENOENT) {
        // With no baseline, the first save writes the file even if nothing has changed.
        known = false;
        return Outcome::Missing;
    }
    const char* error = nullptr;
    if (read == os::FileRead::Read) {
        data.resize(size);
        error = core.restoreState(data.data(), data.size());
        if (!error) {
            written = std::move(data);
            known = true;
            return Outcome::Restored;
        }
    } else {
        error = read == os::FileRead::NotRegular ? "it is not a regular file" : std::strerror(errno);
        // Nothing usable was read, so no copy is made below.
        size = 0;
    }
    message = "the state file " + filePath + " was not used (" + error + ")";
    if (size > 0) {
        const std::string copy = filePath + kDamagedSuffix;
        if (os::replaceFileContents(copy.c_str(), data.data(), size)) message += "; a copy of it is kept as " + copy;
    }
    message += "; starting as a new instance does. The file is replaced only once something changes.";
    // The starting state counts as written, so the periodic save leaves the refused file in place
    // until the state differs from it.
    written = current;
    known = true;
    return Outcome::Refused;
}

bool StateFile::save(const std::vector<uint8_t>& bytes, std::string& message)
{
    // No path counts as success, or the caller would report a failure at each save.
    if (filePath.empty() || holds(bytes)) return true;
    // The settings folder is made (0700) when missing; a folder the user
    // named must exist.
    if (folderOf(filePath) == folderOf(settingsPath())) os::FileSettingsStore().createFolder();
    // On failure the baseline stays as it was, so the next save tries again.
    if (!os::replaceFileContents(filePath.c_str(), bytes.data(), bytes.size())) {
        message = "the state could not be written to " + filePath + " (" + std::strerror(errno) + ")";
        return false;
    }
    written = bytes;
    known = true;
    return true;
}

} // namespace tyx::jack
