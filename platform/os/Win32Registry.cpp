#include "Win32Registry.h"

#include "Win32Api.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace tyx::os {

namespace {

constexpr REGSAM kReadAccess = KEY_QUERY_VALUE;
constexpr REGSAM kWriteAccess = KEY_QUERY_VALUE | KEY_SET_VALUE;

// The lock held for one opening or one write (see Win32Registry.h): taken
// when constructed, given back when destroyed, on the thread that took it.
// Without the lock (no mutex, or the wait ran out) it holds nothing and the
// work goes on unlocked, as it did before there was a lock.
class Hold {
public:
    Hold() = default;
    explicit Hold(const std::shared_ptr<Win32Registry::Lock>& lock)
    {
        if (lock && lock->acquire()) this->lock = lock;
    }
    ~Hold() { release(); }
    Hold(Hold&& other) noexcept : lock(std::move(other.lock)) { other.lock.reset(); }
    Hold& operator=(Hold&& other) noexcept
    {
        if (this != &other) {
            release();
            lock = std::move(other.lock);
            other.lock.reset();
        }
        return *this;
    }
    bool held() const { return lock != nullptr; }

private:
    void release()
    {
        if (lock) lock->release();
        lock.reset();
    }
    std::shared_ptr<Win32Registry::Lock> lock;
};

// One or two open keys: reads try each in order (the user's first), writes
// go to the first only. Closes them at the end. Holds the lock taken for its
// opening until its first write has returned, or until it is closed; each
// later write takes the lock again for itself. A key opened without the lock
// (the wait ran out) writes without it too, so that a stuck holder costs one
// wait per key, not one per write.
class Win32RegistryKey : public SettingsKey {
public:
    Win32RegistryKey(HKEY first, HKEY second, std::shared_ptr<Win32Registry::Lock> lock, Hold opening)
        : keys{first, second}, lock(opening.held() ? std::move(lock) : nullptr), opening(std::move(opening))
    {}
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
            if (key &&
                RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) == ERROR_SUCCESS &&
                type == REG_DWORD && bytes == sizeof value) {
                out = value;
                return true;
            }
        }
        return false;
    }

    bool writeString(const char* name, const char* value) override
    {
        const SettingsValue one = SettingsValue::string(name, value);
        return writeValues(&one, 1);
    }

    bool writeDword(const char* name, uint32_t value) override
    {
        const SettingsValue one = SettingsValue::dword(name, value);
        return writeValues(&one, 1);
    }

    // All of them under the lock, so that a reader (who holds it while its
    // key is open) finds all or none; and a key just created is only seen
    // with them, since its opening's hold lasts until they are written.
    bool writeValues(const SettingsValue* values, size_t count) override
    {
        const Hold hold = opening.held() ? std::move(opening) : Hold(lock);
        for (size_t i = 0; i < count; ++i)
            if (!write(values[i])) return false;
        return true;
    }

private:
    // REG_SZ with its terminating NUL; REG_DWORD.
    bool write(const SettingsValue& value)
    {
        if (!value.name || !keys[0]) return false;
        if (value.isString) {
            if (!value.text) return false;
            const DWORD bytes = DWORD(std::strlen(value.text) + 1);
            return RegSetValueExA(keys[0], value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text), bytes) ==
                   ERROR_SUCCESS;
        }
        const DWORD data = value.number;
        return RegSetValueExA(keys[0], value.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
               ERROR_SUCCESS;
    }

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
    std::shared_ptr<Win32Registry::Lock> lock;
    Hold opening;
};

} // namespace

Win32Registry::Lock::Lock(const char* name, unsigned long waitMilliseconds)
    : mutex(CreateMutexA(nullptr, FALSE, name)), waitMilliseconds(waitMilliseconds)
{}

Win32Registry::Lock::~Lock()
{
    if (mutex) CloseHandle(mutex);
}

// An abandoned mutex (its owner ended while holding it) is ours all the same.
bool Win32Registry::Lock::acquire()
{
    if (!mutex) return false;
    const DWORD result = WaitForSingleObject(mutex, waitMilliseconds);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void Win32Registry::Lock::release() { ReleaseMutex(mutex); }

Win32Registry::Win32Registry() : Win32Registry(Roots{HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}, &Win32Registry::openKey) {}

Win32Registry::Win32Registry(Roots roots, KeyOpener opener, const char* lockName, unsigned long lockWaitMilliseconds)
    : roots(roots), opener(std::move(opener)), lock(std::make_shared<Lock>(lockName, lockWaitMilliseconds))
{}

Win32Registry::~Win32Registry() = default;

long Win32Registry::openKey(Key root, const char* path, unsigned long access, bool create, Key* out)
{
    if (create) return RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, out, nullptr);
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
    Hold hold(lock);
    HKEY user = open(roots.user, path, kReadAccess, false);
    HKEY machine = open(roots.machine, path, kReadAccess, false);
    if (!user && !machine) return nullptr;
    return std::make_unique<Win32RegistryKey>(user ? user : machine, user ? machine : nullptr, lock, std::move(hold));
}

// The user's key when it exists; else the machine's, and where that cannot
// be had for writing the user's.
std::unique_ptr<SettingsKey> Win32Registry::writable(const char* path, bool create)
{
    Hold hold(lock);
    HKEY key = nullptr;
    if (userHolds(path)) {
        key = open(roots.user, path, kWriteAccess, false);
    } else {
        key = open(roots.machine, path, kWriteAccess, create);
        if (!key) key = open(roots.user, path, kWriteAccess, create);
    }
    if (!key) return nullptr;
    return std::make_unique<Win32RegistryKey>(key, nullptr, lock, std::move(hold));
}

std::unique_ptr<SettingsKey> Win32Registry::openForWrite(const char* path) { return writable(path, false); }

std::unique_ptr<SettingsKey> Win32Registry::createForWrite(const char* path) { return writable(path, true); }

} // namespace tyx::os
