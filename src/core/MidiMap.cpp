/*
 * Keeps each binding in two tables, parameter to controller and controller to parameter, so either
 * side is found without a search. The entries are separate relaxed atomics, so another thread can
 * see one table changed before the other. Learning runs from armLearn through noteParameterMoved,
 * which sets the target, to learnFrom, which binds it and disarms.
 */
#include "MidiMap.h"

#include "ParameterInfo.h"

namespace tyx {

namespace {

constexpr bool isParameter(int p) { return p >= 0 && p < kNumSoundParameters; }
constexpr bool isController(int c) { return c >= 0 && c < kNumControllers; }
constexpr auto relaxed = std::memory_order_relaxed;

} // namespace

MidiMap::MidiMap()
{
    for (auto& c : parameterController)
        c.store(kNotAssigned, relaxed);
    for (auto& p : controllerParameter)
        p.store(kNotAssigned, relaxed);
}

void MidiMap::reset()
{
    for (auto& p : controllerParameter)
        p.store(kNotAssigned, relaxed);
    for (int p = 0; p < kNumSoundParameters; ++p) {
        // Indexes the reverse table unchecked, so every default must lie in 0..127.
        const int controller = kParameters[p].defaultController;
        parameterController[p].store(controller, relaxed);
        controllerParameter[controller].store(p, relaxed);
    }
}

void MidiMap::bind(int parameter, int controller)
{
    if (!isParameter(parameter)) return;
    const int old = parameterController[parameter].load(relaxed);
    // Another parameter may have taken the old controller: after bind(0, 7) and bind(1, 7) both
    // list 7 but it drives 1, so moving 0 to 8 must leave entry 7 alone.
    if (isController(old) && controllerParameter[old].load(relaxed) == parameter)
        controllerParameter[old].store(kNotAssigned, relaxed);
    if (isController(controller)) {
        parameterController[parameter].store(controller, relaxed);
        controllerParameter[controller].store(parameter, relaxed);
    } else {
        parameterController[parameter].store(kNotAssigned, relaxed);
    }
}

void MidiMap::unbindParameter(int parameter)
{
    if (!isParameter(parameter)) return;
    const int controller = parameterController[parameter].load(relaxed);
    if (isController(controller)) controllerParameter[controller].store(kNotAssigned, relaxed);
    parameterController[parameter].store(kNotAssigned, relaxed);
}

void MidiMap::unbindController(int controller)
{
    if (!isController(controller)) return;
    const int parameter = controllerParameter[controller].load(relaxed);
    if (isParameter(parameter)) parameterController[parameter].store(kNotAssigned, relaxed);
    controllerParameter[controller].store(kNotAssigned, relaxed);
}

int MidiMap::controllerOf(int parameter) const
{
    if (!isParameter(parameter)) return kNotAssigned;
    return parameterController[parameter].load(relaxed);
}

int MidiMap::parameterOf(int controller) const
{
    if (!isController(controller)) return kNotAssigned;
    const int parameter = controllerParameter[controller].load(relaxed);
    // An entry counts only while its parameter lists some controller, which covers the moment
    // between the two stores of unbindController.
    if (isParameter(parameter) && isController(controllerOf(parameter))) return parameter;
    return kNotAssigned;
}

void MidiMap::armLearn()
{
    // A target left by setLearnTarget would otherwise be bound before any parameter had moved.
    target.store(-1, relaxed);
    learning.store(true, relaxed);
}

void MidiMap::disarmLearn()
{
    learning.store(false, relaxed);
    target.store(-1, relaxed);
}

void MidiMap::setLearnTarget(int parameter) { target.store(parameter, relaxed); }

// The learned controller leaves every other parameter, then drives the target.
bool MidiMap::learnFrom(int controller)
{
    const int parameter = target.load(relaxed);
    // A refusal leaves learning armed, so a controller that arrives before there is a target is
    // passed over.
    if (!learning.load(relaxed) || !isParameter(parameter) || !isController(controller) ||
        controller >= kFirstUnlearnableController)
        return false;
    // This clears the target too if it already lists the controller; bind then sets it again.
    for (auto& c : parameterController)
        if (c.load(relaxed) == controller) c.store(kNotAssigned, relaxed);
    bind(parameter, controller);
    disarmLearn();
    return true;
}

bool MidiMap::noteParameterMoved(int parameter)
{
    if (learning.load(relaxed)) target.store(parameter, relaxed);
    // One move ends unlearning, even if that parameter had no controller.
    if (!unlearning.load(relaxed)) return false;
    unbindParameter(parameter);
    disarmUnlearn();
    return true;
}

} // namespace tyx
