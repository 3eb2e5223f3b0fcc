// The 18 sound parameters as a CLAP host sees them: stable ids (the
// parameter's index), the host's value domain (the plug-in's normalised
// 0..1, except the stepped ones: the seven switches 0 or 1, Num 0..4 and
// Den 0..12 as step numbers), flags, defaults (factory program 0) and the
// display texts of the VST build, written for any value and read back.
#pragma once

#include "ClapAbi.h"

#include <cstddef>

namespace tyx::clap {

class ClapParameters {
public:
    static constexpr uint32_t kCount = 18;

    // False for an index or id outside the table.
    static bool info(uint32_t index, clap_param_info_t& info);
    static bool valid(clap_id id) { return id < kCount; }
    // The host's value for the plug-in's normalised one, and back (a
    // stepped value goes to its step's centre).
    static double hostValue(clap_id id, float normalised);
    static float normalised(clap_id id, double value);
    // The display text of a host value, as the VST build writes it; false
    // when it does not fit `size` or the value is not finite.
    static bool text(clap_id id, double value, char* text, size_t size);
    // A host value whose text is `text` (for a number, the lowest value
    // shown as that number or above); false when the text means nothing.
    static bool parse(clap_id id, const char* text, double& value);

private:
    static int steps(clap_id id);
};

} // namespace tyx::clap
