// The settings store on Windows: the registry.
//
// The plug-in's keys live under HKEY_LOCAL_MACHINE. A process without
// administrator rights cannot write there on current Windows, so where a key
// cannot be opened or created for writing under HKEY_LOCAL_MACHINE the same
// key under HKEY_CURRENT_USER is used instead. Reading looks at
// HKEY_CURRENT_USER first, value by value, and falls back to
// HKEY_LOCAL_MACHINE for values it does not hold; a key that
// HKEY_CURRENT_USER already holds is also written there, so what an
// instance writes is what the next one reads.
//
// Both roots and the call that opens or creates a key can be replaced, so a
// test can keep its keys apart and make HKEY_LOCAL_MACHINE refuse writing as
// it does for a normal user (wine does not enforce that).
//
// Each registry value is atomic, but a key is not: creating the "MIDI" key
// makes it empty, and its 18 values come one by one. So every key of Tyx70
// is opened, read and written under one lock, a named mutex shared by the
// processes of the session (kLockName): a key holds it from its opening
// until its first write has returned, or until it is closed; later writes
// take it for themselves. A reader therefore finds a key absent or with all
// the values of one writeValues, never half of them (several instances
// starting together, as a host restoring a project starts them), and the
// default bank's file and folder are read as one choice. Keys are short
// lived: open one, use it and close it on one thread, and show nothing
// while a key for reading is open. The mutex counts a thread's nested
// holds, so one thread may open a key while it holds another; other threads
// of the process wait like other processes. The wait is bounded
// (kLockWaitMilliseconds): past it, or without a mutex, the work goes on
// unlocked, as it did before there was a lock, rather than hang a host
// behind a process that is stuck while holding it.
#pragma once

#include "SettingsStore.h"

#include <functional>
#include <memory>

struct HKEY__;

namespace tyx::os {

class Win32Registry : public SettingsStore {
public:
    using Key = HKEY__*;
    // Opens (or, with create, creates) the subkey path of root with the
    // access rights asked; returns ERROR_SUCCESS (0) or the Win32 error.
    using KeyOpener = std::function<long(Key root, const char* path, unsigned long access, bool create, Key* out)>;

    struct Roots {
        Key machine; // HKEY_LOCAL_MACHINE
        Key user;    // HKEY_CURRENT_USER
    };

    // The lock's name: one for Tyx70's keys ("Local\\": the session's).
    static constexpr const char* kLockName = "Local\\Tyx-auralworks.Tyx70.settings";
    // Each of the lock's holds lasts microseconds to milliseconds.
    static constexpr unsigned long kLockWaitMilliseconds = 2000;

    // HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER through RegOpenKeyExA and RegCreateKeyExA.
    Win32Registry();
    // A test may give its store a lock of its own and a shorter wait.
    Win32Registry(Roots roots, KeyOpener opener, const char* lockName = kLockName,
                  unsigned long lockWaitMilliseconds = kLockWaitMilliseconds);
    ~Win32Registry() override;

    std::unique_ptr<SettingsKey> openForRead(const char* path) override;
    std::unique_ptr<SettingsKey> openForWrite(const char* path) override;
    std::unique_ptr<SettingsKey> createForWrite(const char* path) override;

    // The real opener (RegOpenKeyExA / RegCreateKeyExA, non-volatile).
    static long openKey(Key root, const char* path, unsigned long access, bool create, Key* out);

    // The named mutex; shared with the keys, which may outlive the store.
    class Lock {
    public:
        Lock(const char* name, unsigned long waitMilliseconds);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        // True when the calling thread now holds it (release it once).
        bool acquire();
        void release();

    private:
        void* mutex;
        unsigned long waitMilliseconds;
    };

private:
    Key open(Key root, const char* path, unsigned long access, bool create) const;
    bool userHolds(const char* path) const;
    std::unique_ptr<SettingsKey> writable(const char* path, bool create);

    Roots roots;
    KeyOpener opener;
    std::shared_ptr<Lock> lock;
};

} // namespace tyx::os
