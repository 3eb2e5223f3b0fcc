// JACK's transport as the core's: the tempo and the song position only when
// a timebase master gives bars and beats (JackPositionBBT), else a host that
// tells no tempo; rolling or not in any case.
//
// Real-time safe: no allocation, no locks, no system calls.
#pragma once

#include "PluginCore.h"

#include <jack/transport.h>

namespace tyx::jack {

Transport transportOf(const jack_position_t& position, jack_transport_state_t state);

} // namespace tyx::jack
