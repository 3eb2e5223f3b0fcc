/*
 * Takes one plug-in from loading to unloading. The flags open and running record how far it got,
 * which lets stop and close be called twice or early, and lets the destructor call close in any
 * state. The methods between load and close use loadedEffect unchecked, so they need a load that
 * succeeded.
 */
#include "Host.h"

Host::~Host()
{
    close();
    // Comes after close, because effClose still runs code inside the binary.
    pluginLoader.unload();
}

bool Host::load(const std::string& path, std::string& error)
{
    AEffect* effect = pluginLoader.load(path, HostCallback::audioMaster, error);
    if (!effect) return false;
    loadedEffect = std::make_unique<Effect>(effect);
    // The counts are known only once the entry point has returned. They are set before effOpen so
    // that a plug-in asking about its pins while opening gets the real answer.
    hostCallback.setPinCounts(loadedEffect->inputs(), loadedEffect->outputs());
    loadedEffect->dispatch(effOpen);
    open = true;
    return true;
}

bool Host::restore(const std::vector<float>& values, std::string& error)
{
    if ((size_t)loadedEffect->parameterCount() < values.size()) {
        error = "the plug-in '" + loadedEffect->effectName() + "' has " +
                std::to_string(loadedEffect->parameterCount()) + " parameters; a Tyx70 program sets " +
                std::to_string(values.size());
        return false;
    }
    for (size_t i = 0; i < values.size(); ++i)
        loadedEffect->setParameter((int)i, values[i]);
    return true;
}

bool Host::apply(const std::vector<ParameterAssignment>& assignments, std::string& error)
{
    std::vector<int> indices;
    for (const auto& assignment : assignments) {
        const int index = loadedEffect->findParameter(assignment.name, error);
        if (index < 0) return false;
        indices.push_back(index);
    }
    // A parameter assigned twice receives both values in order, so the last one stands.
    for (size_t i = 0; i < assignments.size(); ++i)
        loadedEffect->setParameter(indices[i], assignments[i].value);
    return true;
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
    // The callback is updated first: a plug-in may ask for rate, block size or time from inside
    // the calls below.
    hostCallback.setSampleRate(sampleRate);
    hostCallback.setBlockSize(blockSize);
    hostCallback.setTempo(tempo);
    hostCallback.beginBlock(0.0);
    // The rate travels in the float argument and the block size in the integer one. Both are sent
    // before effMainsChanged switches processing on.
    loadedEffect->dispatch(effSetSampleRate, 0, 0, nullptr, (float)sampleRate);
    loadedEffect->dispatch(effSetBlockSize, 0, blockSize);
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

void Host::close()
{
    stop();
    if (!open) return;
    // effClose is where a plug-in deletes itself; the record is gone afterwards.
    loadedEffect->dispatch(effClose);
    open = false;
    loadedEffect.reset();
}
