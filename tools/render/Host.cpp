#include "Host.h"

Host::~Host()
{
    close();
    loader_.unload();
}

bool Host::load(const std::string& path, std::string& error)
{
    AEffect* effect = loader_.load(path, HostCallback::audioMaster, error);
    if (!effect)
        return false;
    effect_ = std::make_unique<Effect>(effect);
    callback_.setPinCounts(effect_->inputs(), effect_->outputs());
    effect_->dispatch(effOpen);
    open_ = true;
    return true;
}

bool Host::restore(const std::vector<float>& values, std::string& error)
{
    if ((size_t)effect_->parameterCount() < values.size()) {
        error = "the plug-in '" + effect_->effectName() + "' has " + std::to_string(effect_->parameterCount()) +
                " parameters; a Tyx70 program sets " + std::to_string(values.size());
        return false;
    }
    for (size_t i = 0; i < values.size(); ++i)
        effect_->setParameter((int)i, values[i]);
    return true;
}

bool Host::apply(const std::vector<ParameterAssignment>& assignments, std::string& error)
{
    std::vector<int> indices;
    for (const auto& assignment : assignments) {
        const int index = effect_->findParameter(assignment.name, error);
        if (index < 0)
            return false;
        indices.push_back(index);
    }
    for (size_t i = 0; i < assignments.size(); ++i)
        effect_->setParameter(indices[i], assignments[i].value);
    return true;
}

bool Host::start(double sampleRate, int blockSize, double tempo, std::string& error)
{
    if (!effect_->canReplace()) {
        error = "the plug-in '" + effect_->effectName() + "' does not offer processReplacing";
        return false;
    }
    if (effect_->outputs() < 1) {
        error = "the plug-in '" + effect_->effectName() + "' has no audio outputs";
        return false;
    }
    callback_.setSampleRate(sampleRate);
    callback_.setBlockSize(blockSize);
    callback_.setTempo(tempo);
    callback_.beginBlock(0.0);
    effect_->dispatch(effSetSampleRate, 0, 0, nullptr, (float)sampleRate);
    effect_->dispatch(effSetBlockSize, 0, blockSize);
    effect_->dispatch(effMainsChanged, 0, 1);
    running_ = true;
    return true;
}

void Host::stop()
{
    if (!running_)
        return;
    effect_->dispatch(effMainsChanged, 0, 0);
    running_ = false;
}

void Host::close()
{
    stop();
    if (!open_)
        return;
    // effClose is where a plug-in deletes itself; the record is gone afterwards.
    effect_->dispatch(effClose);
    open_ = false;
    effect_.reset();
}
