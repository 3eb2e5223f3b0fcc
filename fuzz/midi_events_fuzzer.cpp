// libFuzzer target: arbitrary bytes as host actions around processEvents on
// one effect that lives for the whole run (see MidiEventsInput.h). Its
// settings go to an in-memory store; nothing touches the user's files.
#include "FakeMessageBox.h"
#include "FakeSettingsStore.h"
#include "MidiEventsInput.h"
#include "Platform.h"

#include <cstdio>
#include <cstdlib>

namespace {

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

tyx::Tyx& effect()
{
    static tyx::os::FakeSettingsStore store;
    static tyx::os::FakeMessageBox messages;
    static tyx::os::ScopedPlatform scope{{&store, nullptr, &messages, nullptr, nullptr}};
    static tyx::Tyx instance(host);
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string problem = tyx::fuzz::exerciseMidiEvents(effect(), data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "midi events: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
