// What the state fuzzer does with one input, shared with the test that
// replays its seeds and every input that once failed: the bytes are handed
// to a core as a host's saved state. Refused, the core must be exactly as it
// was; taken, every value it holds is finite, and what it saves then reads
// back to the same bytes. Returns what went wrong, or an empty string.
#pragma once

#include "PluginCore.h"

#include <cmath>
#include <string>
#include <vector>

namespace tyx::fuzz {

inline std::string exerciseState(PluginCore& core, const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> before = core.saveState();
    if (core.restoreState(data, size)) return core.saveState() == before ? "" : "a refused state changed the store";
    for (int j = 0; j < PluginCore::kParameterCount; ++j)
        if (!std::isfinite(core.parameter(j))) return "a restored state plays a non-finite value";
    const std::vector<uint8_t> saved = core.saveState();
    if (core.restoreState(saved.data(), saved.size())) return "a saved state is refused";
    if (core.saveState() != saved) return "a state changed on its way through the core";
    return "";
}

} // namespace tyx::fuzz
