// Several plug-in instances in processes of their own on one fresh registry
// (the helper windows_settings_instance): instances starting together, as a
// host restoring a project with several Tyx70s starts them, all get the
// default MIDI map, none a half-written "MIDI" key. The processes start
// once and run one instance per round, each round on a fresh sandbox.
//
// TYX_SETTINGS_INSTANCE names another build's helper (a Windows path or a
// Unix one), to measure that build.
#include "RegistrySandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Before the store locked its keys, 12 instances in 150 rounds lost
// bindings 6 to 10 times on 16 cores and 30 times on two (docs/NOTES.md):
// a chance of missing that fault near e^-6, and a few seconds.
constexpr int kInstances = 12;
constexpr int kRounds = 150;
constexpr DWORD kSetUpFailed = 100;

std::string windowsPath(const char* path)
{
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full) : std::string(path);
}

std::string helper()
{
    const char* other = std::getenv("TYX_SETTINGS_INSTANCE");
    return windowsPath(other && other[0] ? other : TYX_SETTINGS_INSTANCE);
}

struct Handle {
    HANDLE handle;
    explicit Handle(HANDLE handle) : handle(handle) {}
    ~Handle()
    {
        if (handle) CloseHandle(handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

} // namespace

TEST(SettingsRace, InstancesStartingTogetherOnAFreshRegistryAllGetTheDefaultMap)
{
    const std::string program = helper();
    const std::string tag = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    const std::string sandboxPath = std::string(tyx::test::RegistrySandbox::kTestsKey) + "\\race-" + tag;
    const std::string goName = "Local\\tyx70-race-go-" + tag, doneName = "Local\\tyx70-race-done-" + tag;
    std::vector<std::unique_ptr<Handle>> go;
    for (int round = 0; round < kRounds; ++round)
        go.push_back(std::make_unique<Handle>(
            CreateEventA(nullptr, TRUE, FALSE, (goName + "-" + std::to_string(round)).c_str())));
    Handle done(CreateSemaphoreA(nullptr, 0, kInstances, doneName.c_str()));
    ASSERT_TRUE(done.handle && go.back()->handle);

    std::vector<PROCESS_INFORMATION> children;
    for (int i = 0; i < kInstances; ++i) {
        std::string command =
            "\"" + program + "\" \"" + sandboxPath + "\" " + std::to_string(kRounds) + " " + goName + " " + doneName;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &process))
            << program;
        children.push_back(process);
    }
    bool allDone = true;
    for (int round = 0; round < kRounds && allDone; ++round) {
        // A fresh registry for every round; its parent key stays until the end.
        auto sandbox =
            std::make_unique<tyx::test::RegistrySandbox>("", false, sandboxPath + "-" + std::to_string(round));
        ASSERT_TRUE(sandbox->ready());
        SetEvent(go[round]->handle);
        for (int i = 0; i < kInstances; ++i)
            allDone = allDone && WaitForSingleObject(done.handle, 60000) == WAIT_OBJECT_0;
    }
    for (auto& event : go)
        SetEvent(event->handle); // none is left waiting
    int lossy = 0;
    for (PROCESS_INFORMATION& process : children) {
        DWORD status = kSetUpFailed;
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        EXPECT_LT(status, kSetUpFailed) << "an instance could not set up, or showed a message";
        if (status < kSetUpFailed) lossy += int(status);
    }
    ASSERT_TRUE(allDone) << "the instances did not all finish their rounds";
    std::printf("%d of %d instances lost bindings\n", lossy, kRounds * kInstances);
    EXPECT_EQ(0, lossy) << "instances read a half-written MIDI key";
}
