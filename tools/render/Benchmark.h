// Times processReplacing through the host's own block loop: the same
// callback, the same transport, the same copies per block as a render.
#pragma once

#include "AudioBuffer.h"

#include <cstddef>

class Renderer;

class Benchmark {
public:
    struct Result {
        size_t frames = 0;
        double seconds = 0.0; // wall time of the block loop
        double nanosecondsPerFrame = 0.0;
        double realTimeMultiple = 0.0; // audio seconds processed per second taken
    };

    // Processes frames frames, cycling over source (one channel per plug-in
    // input). The source is cut to whole blocks first, so that no block
    // straddles the wrap and nothing is copied beyond what a render copies.
    static Result run(Renderer& renderer, const AudioBuffer& source, size_t frames);

private:
    static AudioBuffer wholeBlocks(const AudioBuffer& source, size_t blockSize);
};
