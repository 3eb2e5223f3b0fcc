// An engine playing one named case: selected, switched on at 44100 Hz, run
// through the case's parameter events on the test signal (the pre-roll), and
// then fed the test signal over and over in fixed blocks.
#pragma once

#include "DelayEngine.h"
#include "EngineCases.h"

#include <vector>

namespace tyx::bench {

class EngineRun {
public:
    EngineRun(const test::EngineCase& c, int blockSize);

    void renderBlock(); // one block of blockSize frames
    int blockSize() const { return framesPerBlock; }

private:
    const test::EngineCase& engineCase;
    DelayEngine delayEngine;
    int framesPerBlock;
    std::vector<float> inL, inR, outL, outR;
    int signalPosition = 0; // frame within the test signal
    double nextFrame = 0.0; // frames rendered, for the host's song position
};

} // namespace tyx::bench
