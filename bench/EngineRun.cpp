/*
 * Plays one case in two phases: the constructor splits the interleaved signal into channel arrays
 * and runs the pre-roll, then renderBlock loops over those arrays on the same engine.
 */
#include "EngineRun.h"

namespace tyx::bench {

namespace {
constexpr int kSignalFrames = 3 * 44100;
}

EngineRun::EngineRun(const test::EngineCase& c, int blockSize) : engineCase(c), framesPerBlock(blockSize)
{
    std::vector<float> signal = test::testSignal(kSignalFrames);
    inL.resize(kSignalFrames);
    inR.resize(kSignalFrames);
    for (int i = 0; i < kSignalFrames; ++i) {
        inL[i] = signal[2 * i];
        inR[i] = signal[2 * i + 1];
    }
    outL.resize(kSignalFrames);
    outR.resize(kSignalFrames);
    test::applyProgram(delayEngine, c.values);
    delayEngine.resume(44100.0f);
    test::render(delayEngine, c, signal, {blockSize}); // pre-roll: events applied, line filled
    nextFrame = kSignalFrames;
}

void EngineRun::renderBlock()
{
    // A block that would cross the end restarts at frame 0: with 512 frames, 258 blocks fit and
    // the last 204 frames go unplayed.
    if (signalPosition + framesPerBlock > kSignalFrames) signalPosition = 0;
    BlockFacts facts;
    if (engineCase.hostClock) {
        facts.hasTempo = true;
        facts.tempo = engineCase.hostTempo;
        facts.hasSongPosition = true;
        // In quarter notes: 132300 frames at tempo 120 give 6.
        facts.songPosition = nextFrame * engineCase.hostTempo / (60.0 * 44100.0);
    }
    delayEngine.process(&inL[signalPosition], &inR[signalPosition], &outL[signalPosition], &outR[signalPosition],
                        framesPerBlock, facts);
    signalPosition += framesPerBlock;
    nextFrame += framesPerBlock;
}

} // namespace tyx::bench
