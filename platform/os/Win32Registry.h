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
#pragma once

#include "SettingsStore.h"

#include <functional>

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

    // HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER through RegOpenKeyExA and RegCreateKeyExA.
    Win32Registry();
    Win32Registry(Roots roots, KeyOpener opener);

    std::unique_ptr<SettingsKey> openForRead(const char* path) override;
    std::unique_ptr<SettingsKey> openForWrite(const char* path) override;
    std::unique_ptr<SettingsKey> createForWrite(const char* path) override;

    // The real opener (RegOpenKeyExA / RegCreateKeyExA, non-volatile).
    static long openKey(Key root, const char* path, unsigned long access, bool create, Key* out);

private:
    Key open(Key root, const char* path, unsigned long access, bool create) const;
    bool userHolds(const char* path) const;
    std::unique_ptr<SettingsKey> writable(const char* path, bool create);

    Roots roots;
    KeyOpener opener;
};

} // namespace tyx::os
