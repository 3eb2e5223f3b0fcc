#include "EngineRun.h"

namespace tyx::bench {

namespace {
constexpr int kSignalFrames = 3 * 44100;
}

EngineRun::EngineRun(const test::EngineCase& c, int blockSize) : case_(c), blockSize_(blockSize)
{
    std::vector<float> signal = test::testSignal(kSignalFrames);
    inL_.resize(kSignalFrames);
    inR_.resize(kSignalFrames);
    for (int i = 0; i < kSignalFrames; ++i) {
        inL_[i] = signal[2 * i];
        inR_[i] = signal[2 * i + 1];
    }
    outL_.resize(kSignalFrames);
    outR_.resize(kSignalFrames);
    test::applyProgram(engine_, c.values);
    engine_.resume(44100.0f);
    test::render(engine_, c, signal, {blockSize}); // pre-roll: events applied, line filled
    frame_ = kSignalFrames;
}

void EngineRun::renderBlock()
{
    if (position_ + blockSize_ > kSignalFrames)
        position_ = 0;
    BlockFacts facts;
    if (case_.hostClock) {
        facts.hasTempo = true;
        facts.tempo = case_.hostTempo;
        facts.hasSongPosition = true;
        facts.songPosition = frame_ * case_.hostTempo / (60.0 * 44100.0);
    }
    engine_.process(&inL_[position_], &inR_[position_], &outL_[position_], &outR_[position_], blockSize_, facts);
    position_ += blockSize_;
    frame_ += blockSize_;
}

} // namespace tyx::bench
