// The settings store on Linux: one small text file (see SettingsFile),
// ${XDG_CONFIG_HOME:-$HOME/.config}/Tyx-auralworks/Tyx70.settings.
//
// Reading takes no lock: the file is only ever replaced whole, by rename, so
// a reader sees the old or the new file, never a mixture. Each write is a
// read-modify-write of the whole file under an exclusive lock on a lock file
// beside it, through a temporary file in the same folder that is flushed to
// disk and renamed over the old one; so instances in one host and separate
// processes never lose each other's values. The lock is waited for at most
// kLockWaitMilliseconds; past that the write goes on without it rather than
// hang the host. A missing, unreadable or damaged file, or anything in its
// place that is not a file, reads as missing values.
//
// Nothing touches the disk until a key is opened: constructing the store only
// remembers where the file is (or that it is to be found from the
// environment at each use). A key is read from one snapshot of the file, and
// values written together (writeValues) are one update, so a reader sees all
// of them or none; a created key appears with its first values.
#pragma once

#include "SettingsFile.h"
#include "SettingsStore.h"

#include <functional>
#include <string>

namespace tyx::os {

class FileSettingsStore : public SettingsStore {
public:
    // The file named by the environment, looked up at each use.
    FileSettingsStore() = default;
    // An explicit file (tests, tools).
    explicit FileSettingsStore(std::string filePath) : explicitPath(std::move(filePath)) {}

    std::unique_ptr<SettingsKey> openForRead(const char* path) override;
    std::unique_ptr<SettingsKey> openForWrite(const char* path) override;
    std::unique_ptr<SettingsKey> createForWrite(const char* path) override;

    // The file in use; empty when there is none (no XDG_CONFIG_HOME and no HOME).
    std::string filePath() const;

    // The file as it is now; empty when missing, unreadable or damaged beyond use.
    SettingsFile load() const;
    // One locked read-modify-write of the whole file: change() edits the
    // current contents and returns false to abandon the write. False when
    // the change was abandoned or the file could not be replaced.
    bool update(const std::function<bool(SettingsFile&)>& change) const;
    // True when the folder, and the file if it exists, may be written.
    bool canWrite() const;
    // Creates the file's folder (and its parents), each 0700, if missing.
    bool createFolder() const;

    // Beside the settings file: the lock file, and the copy of a damaged file
    // that the first write over it keeps.
    static constexpr const char* kLockSuffix = ".lock";
    static constexpr const char* kDamagedSuffix = ".damaged";
    // The longest wait for the lock; each hold lasts milliseconds.
    static constexpr int kLockWaitMilliseconds = 2000;

private:
    // The file as it is now (empty when missing); false when it exists but
    // cannot be read.
    bool loadIfReadable(SettingsFile& out) const;

    std::string explicitPath;
};

} // namespace tyx::os
