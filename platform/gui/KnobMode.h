// The knob mode (kCircularMode 0, kRelativCircularMode 1, kLinearMode 2):
// one process-wide value shared by every editor of the process, as hosts
// expect (effSetEditKnobMode sets it for all knobs at once). It is the only
// mutable state of the toolkit outside its objects; an atomic, since hosts
// may create editors on more than one thread.
#pragma once

#include <atomic>
#include <cstdint>

inline constexpr int32_t kCircularMode = 0;
inline constexpr int32_t kRelativCircularMode = 1;
inline constexpr int32_t kLinearMode = 2;

namespace tyx::gui {

class KnobMode {
public:
    static int32_t get() { return mode.load(std::memory_order_relaxed); }
    static void set(int32_t newMode) { mode.store(newMode, std::memory_order_relaxed); }

private:
    static std::atomic<int32_t> mode;
};

} // namespace tyx::gui
