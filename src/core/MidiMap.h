// The MIDI controller bindings of the 18 sound parameters, with learn and
// unlearn. A controller drives at most the parameters that list it; each
// parameter lists at most one controller.
//
// Threads: control changes arrive on the audio thread and learn there; the
// panel and the host bind, arm and read on their own threads. Every entry
// and flag is an atomic of its own.
#pragma once

#include "ParameterIndex.h"

#include <atomic>
#include <cstdint>

namespace tyx {

constexpr int32_t kNotAssigned = 999;
constexpr int kNumControllers = 128;
constexpr int kFirstUnlearnableController = 120; // 120..127 are channel-mode messages

class MidiMap {
public:
    MidiMap(); // every parameter unbound

    // The default controllers of the parameter table.
    void reset();
    // Parameter p driven by controller c (unbound when c is outside 0..127):
    // the old controller stops driving p; another parameter that lists c
    // keeps it (only learning takes c from the others).
    void bind(int parameter, int controller);
    void unbindParameter(int parameter);
    void unbindController(int controller);
    // 0..127, or kNotAssigned.
    int controllerOf(int parameter) const;
    // The parameter that controller c drives, or kNotAssigned.
    int parameterOf(int controller) const;

    // Learn: armLearn, then the next parameter moved (noteParameterMoved)
    // is the target and the next learnable controller drives it.
    void armLearn();
    void disarmLearn();
    void setLearnTarget(int parameter);
    int learnTarget() const { return target.load(std::memory_order_relaxed); }
    bool learnArmed() const { return learning.load(std::memory_order_relaxed); }
    // Unlearn: the next parameter moved loses its controller.
    void armUnlearn() { unlearning.store(true, std::memory_order_relaxed); }
    void disarmUnlearn() { unlearning.store(false, std::memory_order_relaxed); }
    bool unlearnArmed() const { return unlearning.load(std::memory_order_relaxed); }

    // A control change (any channel): true when it ended learning. The
    // parameter it drives afterwards is parameterOf(controller).
    bool learnFrom(int controller);
    // A sound parameter moved: the learn target follows it; unlearn takes
    // its controller. True when that ended unlearning.
    bool noteParameterMoved(int parameter);

private:
    std::atomic<int32_t> parameterController[kNumSoundParameters];
    std::atomic<int32_t> controllerParameter[kNumControllers];
    std::atomic<bool> learning{false};
    std::atomic<int> target{kNotAssigned}; // none: -1, or 999 before the first arming
    std::atomic<bool> unlearning{false};
};

} // namespace tyx
