#include "Win32Registry.h"

#include "Win32Api.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tyx::os {

namespace {

constexpr REGSAM kReadAccess = KEY_QUERY_VALUE;
constexpr REGSAM kWriteAccess = KEY_QUERY_VALUE | KEY_SET_VALUE;

// One or two open keys: reads try each in order (the user's first), writes
// go to the first only. Closes them at the end.
class Win32RegistryKey : public SettingsKey {
public:
    Win32RegistryKey(HKEY first, HKEY second) : keys{first, second} {}
    ~Win32RegistryKey() override
    {
        for (HKEY key : keys)
            if (key) RegCloseKey(key);
    }
    Win32RegistryKey(const Win32RegistryKey&) = delete;
    Win32RegistryKey& operator=(const Win32RegistryKey&) = delete;

    bool readString(const char* name, char* out, size_t size) override
    {
        if (!name || !out || size == 0) return false;
        for (HKEY key : keys)
            if (key && readStringFrom(key, name, out, size)) return true;
        return false;
    }

    bool readDword(const char* name, uint32_t& out) override
    {
        if (!name) return false;
        for (HKEY key : keys) {
            DWORD type = 0, value = 0, bytes = sizeof value;
            if (key && RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) ==
                           ERROR_SUCCESS &&
                type == REG_DWORD && bytes == sizeof value) {
                out = value;
                return true;
            }
        }
        return false;
    }

    // REG_SZ with its terminating NUL.
    bool writeString(const char* name, const char* value) override
    {
        if (!name || !value || !keys[0]) return false;
        const DWORD bytes = DWORD(std::strlen(value) + 1);
        return RegSetValueExA(keys[0], name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes) == ERROR_SUCCESS;
    }

    bool writeDword(const char* name, uint32_t value) override
    {
        if (!name || !keys[0]) return false;
        const DWORD data = value;
        return RegSetValueExA(keys[0], name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
               ERROR_SUCCESS;
    }

private:
    // Whatever the stored length, out is terminated and cut to size bytes; a
    // stored string need not carry its own NUL.
    static bool readStringFrom(HKEY key, const char* name, char* out, size_t size)
    {
        DWORD type = 0, bytes = 0;
        if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != REG_SZ)
            return false;
        std::vector<char> data(size_t(bytes) + 1, '\0');
        if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            return false;
        const size_t length = std::min(std::strlen(data.data()), size - 1); // data ends in a NUL of ours
        std::memcpy(out, data.data(), length);
        out[length] = '\0';
        return true;
    }

    HKEY keys[2];
};

} // namespace

Win32Registry::Win32Registry() : Win32Registry(Roots{HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}, &Win32Registry::openKey) {}

Win32Registry::Win32Registry(Roots roots, KeyOpener opener) : roots(roots), opener(std::move(opener)) {}

long Win32Registry::openKey(Key root, const char* path, unsigned long access, bool create, Key* out)
{
    if (create)
        return RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, out, nullptr);
    return RegOpenKeyExA(root, path, 0, access, out);
}

Win32Registry::Key Win32Registry::open(Key root, const char* path, unsigned long access, bool create) const
{
    if (!path || path[0] == '\0') return nullptr;
    HKEY key = nullptr;
    if (opener(root, path, access, create, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

bool Win32Registry::userHolds(const char* path) const
{
    HKEY key = open(roots.user, path, kReadAccess, false);
    if (key) RegCloseKey(key);
    return key != nullptr;
}

std::unique_ptr<SettingsKey> Win32Registry::openForRead(const char* path)
{
    HKEY user = open(roots.user, path, kReadAccess, false);
    HKEY machine = open(roots.machine, path, kReadAccess, false);
    if (!user && !machine) return nullptr;
    return std::make_unique<Win32RegistryKey>(user ? user : machine, user ? machine : nullptr);
}

// The user's key when it exists; else the machine's, and where that cannot
// be had for writing the user's.
std::unique_ptr<SettingsKey> Win32Registry::writable(const char* path, bool create)
{
    HKEY key = nullptr;
    if (userHolds(path)) {
        key = open(roots.user, path, kWriteAccess, false);
    } else {
        key = open(roots.machine, path, kWriteAccess, create);
        if (!key) key = open(roots.user, path, kWriteAccess, create);
    }
    if (!key) return nullptr;
    return std::make_unique<Win32RegistryKey>(key, nullptr);
}

std::unique_ptr<SettingsKey> Win32Registry::openForWrite(const char* path) { return writable(path, false); }

std::unique_ptr<SettingsKey> Win32Registry::createForWrite(const char* path) { return writable(path, true); }

} // namespace tyx::os
