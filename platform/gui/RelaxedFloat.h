// A float that one thread may write while another reads it: a control's
// value is set from the audio thread when a MIDI controller moves a
// parameter, and read and drawn on the user-interface thread. Relaxed
// atomic loads and stores (plain moves on x86-64), used like a float. The
// compound assignments are a load and a store, not one atomic step: they
// run on the user-interface thread only, where a concurrent MIDI write may
// be overwritten, as with any later setValue.
#pragma once

#include <atomic>

namespace tyx::gui {

class RelaxedFloat {
public:
    RelaxedFloat(float initial = 0.0f) : value(initial) {}
    RelaxedFloat(const RelaxedFloat& other) : value(other.load()) {}

    float load() const { return value.load(std::memory_order_relaxed); }
    operator float() const { return load(); }

    RelaxedFloat& operator=(float v)
    {
        value.store(v, std::memory_order_relaxed);
        return *this;
    }
    RelaxedFloat& operator=(const RelaxedFloat& other) { return *this = other.load(); }
    RelaxedFloat& operator+=(float v) { return *this = load() + v; }
    RelaxedFloat& operator-=(float v) { return *this = load() - v; }
    RelaxedFloat& operator*=(float v) { return *this = load() * v; }

private:
    std::atomic<float> value;
};

} // namespace tyx::gui
