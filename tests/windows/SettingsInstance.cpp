// Helper for the registry race test: plug-in instances in a process of its
// own, one per round, each on a fresh registry sandbox that the test made.
//
//   windows_settings_instance SANDBOX ROUNDS GO DONE
//       For each round r: waits for the event GO-r, then redirects
//       HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER of this process to the keys
//       "machine" and "user" below HKEY_CURRENT_USER\SANDBOX-r, constructs
//       the effect, counts the sound parameters that lack their default
//       controller and releases the semaphore DONE. Exits with the number of
//       rounds in which the instance lacked some (100 when it could not set
//       up or showed a message).
//
// Several of these waiting for one event start their instances together,
// as a host restoring a project starts them, without a process start per
// round (which under wine takes longer than the whole race).
#include "FakeMessageBox.h"
#include "Platform.h"
#include "SettingsKeys.h"
#include "Tyx.h"
#include "VersionOnlyHost.h"
#include "Win32Api.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace tyx;

namespace {

constexpr int32_t kDefaultMap[kNumSoundParameters] = {102, 103, 104, 105, 107, 108, 109, 110, 111,
                                                      112, 113, 114, 115, 116, 117, 118, 119, 120};
constexpr int kSetUpFailed = 100;

HKEY openPart(const std::string& sandbox, const char* part)
{
    HKEY key = nullptr;
    const std::string path = sandbox + "\\" + part;
    return RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS ? key : nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) return kSetUpFailed;
    const std::string sandbox = argv[1], goPrefix = argv[3];
    const int rounds = std::atoi(argv[2]);
    HANDLE done = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, argv[4]);
    if (!done || rounds <= 0) return kSetUpFailed;
    os::FakeMessageBox messages; // no window may appear
    os::ScopedPlatform scope{{nullptr, nullptr, &messages, nullptr, nullptr}};

    int lossyRounds = 0;
    for (int round = 0; round < rounds; ++round) {
        HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, (goPrefix + "-" + std::to_string(round)).c_str());
        if (!go || WaitForSingleObject(go, 60000) != WAIT_OBJECT_0) return kSetUpFailed;
        CloseHandle(go);
        const std::string part = sandbox + "-" + std::to_string(round);
        HKEY machine = openPart(part, "machine");
        HKEY user = openPart(part, "user");
        if (!machine || !user) return kSetUpFailed;
        // The platform's own store (the real roots) then works in the sandbox.
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine);
        RegOverridePredefKey(HKEY_CURRENT_USER, user);
        int missing = 0;
        {
            std::unique_ptr<Tyx> effect(new Tyx(test::versionOnlyHost));
            for (int p = 0; p < kNumSoundParameters; ++p)
                missing += effect->getParameterController(p) != kDefaultMap[p];
        }
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegCloseKey(machine);
        RegCloseKey(user);
        lossyRounds += missing > 0;
        ReleaseSemaphore(done, 1, nullptr);
    }
    for (const auto& message : messages.shown)
        std::fprintf(stderr, "[message box] %s\n", message.text.c_str());
    return messages.shown.empty() ? lossyRounds : kSetUpFailed;
}
