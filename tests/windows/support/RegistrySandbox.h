// A registry of a test's own: HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER of the
// whole process (and so of Tyx70.dll when a test loads it) are redirected to
// two fresh keys under HKEY_CURRENT_USER\Software\Tyx70 Tests, which are
// deleted at the end. So tests that run at once in one wine prefix never see
// each other's settings, nor the prefix's real ones.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef MessageBox

#include <string>

namespace tyx::test {

class RegistrySandbox {
public:
    static constexpr const char* kTestsKey = "Software\\Tyx70 Tests";

    // name: a part of the sandbox's key ("machine", "user" lie below it).
    // exactPath, when given, is the whole key instead (below
    // HKEY_CURRENT_USER), for a sandbox that other processes must find.
    explicit RegistrySandbox(const std::string& name, bool redirectProcess, const std::string& exactPath = "")
        : path(!exactPath.empty() ? exactPath
                                  : std::string(kTestsKey) + "\\" + name + "-" + std::to_string(GetCurrentProcessId()) +
                                        "-" + std::to_string(GetTickCount())),
          redirected(redirectProcess)
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str()); // left over from a killed run
        machine = create("machine");
        user = create("user");
        if (redirected && machine && user) {
            RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine);
            RegOverridePredefKey(HKEY_CURRENT_USER, user);
        }
    }
    ~RegistrySandbox()
    {
        if (redirected) {
            RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
            RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        }
        if (machine) RegCloseKey(machine);
        if (user) RegCloseKey(user);
        // The parent key stays: deleting it while another process creates
        // its sandbox below it would make that creation fail.
        RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
    }
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;

    bool ready() const { return machine && user; }

    HKEY machine = nullptr; // stands for HKEY_LOCAL_MACHINE
    HKEY user = nullptr;    // stands for HKEY_CURRENT_USER
    const std::string path; // below the real HKEY_CURRENT_USER

private:
    HKEY create(const char* part) const
    {
        HKEY key = nullptr;
        const std::string sub = path + "\\" + part;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr) != ERROR_SUCCESS)
            return nullptr;
        return key;
    }

    bool redirected;
};

} // namespace tyx::test
