/*
 * Drives one plug-in through its life, with two flags recording how far it has got: open after
 * effOpen, running after effMainsChanged(1). load must succeed before the other steps, since they
 * use loadedEffect without a check. restore and apply then set parameters, start hands over the
 * audio settings, and stop and close undo only what was done. The HostCallback member is filled in
 * before the dispatcher calls that may make the plug-in ask for those values.
 */
#include "Host.h"

#include "ParameterInfo.h"
#include "ParameterUnits.h"

#include <cstdlib>

namespace {

// Values in units are Tyx70's own: its id, and the name the parameter table
// gives the index.
bool isTyx70SoundParameter(const Effect& effect, int index)
{
    const VstInt32 id = (VstInt32)('T' << 24 | 'x' << 16 | '7' << 8 | '0');
    // The index range is tested before the table is read, so an index beyond the table just gives
    // false.
    return effect.raw()->uniqueID == id && index >= 0 && index < tyx::kNumSoundParameters &&
           effect.parameterName(index) == tyx::kParameters[index].name;
}

} // namespace

// effClose runs code inside the plug-in's binary, so close must finish before the binary is
// unloaded.
Host::~Host()
{
    close();
    pluginLoader.unload();
}

bool Host::load(const std::string& path, std::string& error)
{
    AEffect* effect = pluginLoader.load(path, HostCallback::audioMaster, error);
    if (!effect) return false;
    loadedEffect = std::make_unique<Effect>(effect);
    // Set before effOpen, because a plug-in may ask about its pins while it opens.
    hostCallback.setPinCounts(loadedEffect->inputs(), loadedEffect->outputs());
    loadedEffect->dispatch(effOpen);
    open = true;
    return true;
}

bool Host::restore(const std::vector<float>& values, const std::string& programName, std::string& error)
{
    // Checked before the first value is set; a plug-in with more parameters is accepted and its
    // extra ones keep their values.
    if ((size_t)loadedEffect->parameterCount() < values.size()) {
        error = "the plug-in '" + loadedEffect->effectName() + "' has " +
                std::to_string(loadedEffect->parameterCount()) + " parameters; a Tyx70 program sets " +
                std::to_string(values.size());
        return false;
    }
    for (size_t i = 0; i < values.size(); ++i)
        loadedEffect->setParameter((int)i, values[i]);
    if (!programName.empty()) {
        // effSetProgramName reads at most 24 characters and a terminator.
        char name[kProgramNameBytes + 1] = {};
        // copy adds no terminator; the zeroed extra byte supplies it, so a name of 30 characters
        // is cut to 24 and still ends properly.
        programName.copy(name, kProgramNameBytes);
        loadedEffect->dispatch(effSetProgramName, 0, 0, name);
    }
    return true;
}

bool Host::apply(const std::vector<ParameterAssignment>& assignments, std::string& error)
{
    std::vector<int> indices;
    std::vector<float> values;
    for (const auto& assignment : assignments) {
        const int index = loadedEffect->findParameter(assignment.name, error);
        if (index < 0) return false;
        float value = assignment.value;
        if (!assignment.normalised && !valueInUnits(index, assignment, value, error)) return false;
        indices.push_back(index);
        values.push_back(value);
    }
    // Values go out in the order given, so if one parameter is named twice the last value stays.
    for (size_t i = 0; i < assignments.size(); ++i)
        loadedEffect->setParameter(indices[i], values[i]);
    return true;
}

// Called for a value that was not read as normalised. Only Tyx70's sound parameters can succeed
// here; for others this just picks the message: "1.5" parses to its end and is called outside
// 0..1, while "50%" stops at the percent sign and is called not a number.
bool Host::valueInUnits(int index, const ParameterAssignment& assignment, float& value, std::string& error) const
{
    if (isTyx70SoundParameter(*loadedEffect, index)) {
        if (ParameterUnits::normalised(index, assignment.text, value, error)) return true;
        error = "--set " + error;
        return false;
    }
    char* end = nullptr;
    std::strtod(assignment.text.c_str(), &end);
    const bool number = end != assignment.text.c_str() && *end == '\0';
    error = "--set " + assignment.name + "=" + assignment.text + ": " +
            (number ? "outside 0..1" : "not a number from 0 to 1") +
            " (normalised; values in a unit are read for Tyx70's own sound parameters only)";
    return false;
}

bool Host::start(double sampleRate, int blockSize, double tempo, std::string& error)
{
    if (!loadedEffect->canReplace()) {
        error = "the plug-in '" + loadedEffect->effectName() + "' does not offer processReplacing";
        return false;
    }
    if (loadedEffect->outputs() < 1) {
        error = "the plug-in '" + loadedEffect->effectName() + "' has no audio outputs";
        return false;
    }
    // The callback gets the settings first, so a plug-in that asks for rate, block size or time
    // during the calls below sees the new values. The transport begins at sample 0.
    hostCallback.setSampleRate(sampleRate);
    hostCallback.setBlockSize(blockSize);
    hostCallback.setTempo(tempo);
    hostCallback.beginBlock(0.0);
    loadedEffect->dispatch(effSetSampleRate, 0, 0, nullptr, (float)sampleRate);
    loadedEffect->dispatch(effSetBlockSize, 0, blockSize);
    // Resume comes last, so the plug-in already knows rate and block size when it prepares to
    // process.
    loadedEffect->dispatch(effMainsChanged, 0, 1);
    running = true;
    return true;
}

void Host::stop()
{
    if (!running) return;
    loadedEffect->dispatch(effMainsChanged, 0, 0);
    running = false;
}

// May be called repeatedly: the destructor calls it again after an explicit close, and the flags
// make that do nothing. Afterwards effect() has nothing to refer to until another load.
void Host::close()
{
    stop();
    if (!open) return;
    // effClose is where a plug-in deletes itself; the record is gone afterwards.
    loadedEffect->dispatch(effClose);
    open = false;
    loadedEffect.reset();
}
