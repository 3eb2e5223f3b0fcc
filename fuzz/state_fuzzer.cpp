// libFuzzer target: arbitrary bytes as a host's saved state, into one core
// that lives for the whole run (see StateInput.h). Its settings go to an
// in-memory store; nothing touches the user's files.
#include "FakeMessageBox.h"
#include "FakeSettingsStore.h"
#include "Platform.h"
#include "StateInput.h"

#include <cstdio>
#include <cstdlib>

namespace {

tyx::PluginCore& core()
{
    static tyx::os::FakeSettingsStore store;
    static tyx::os::FakeMessageBox messages;
    static tyx::os::ScopedPlatform scope{{&store, nullptr, &messages, nullptr, nullptr}};
    static tyx::PluginCore instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string problem = tyx::fuzz::exerciseState(core(), data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "state: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
