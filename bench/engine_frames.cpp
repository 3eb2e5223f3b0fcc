// Renders N seconds of one named case at 44100 Hz after its pre-roll, for
// counting instructions:
//     valgrind --tool=callgrind ./engine_frames <case> <seconds> [blockSize]
// A run with 0 seconds gives the start-up and pre-roll cost to subtract.
#include "EngineRun.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <case> <seconds> [blockSize]\ncases:", argv[0]);
        for (const auto& c : tyx::test::allCases())
            std::fprintf(stderr, " %s", c.name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const tyx::test::EngineCase* c = tyx::test::findCase(argv[1]);
    if (c == nullptr) {
        std::fprintf(stderr, "unknown case %s\n", argv[1]);
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    const int blockSize = argc > 3 ? std::atoi(argv[3]) : 512;
    if (blockSize < 1 || !(seconds >= 0.0)) {
        std::fprintf(stderr, "bad seconds or block size\n");
        return 2;
    }
    tyx::bench::EngineRun run(*c, blockSize);
    const long blocks = (long)(seconds * 44100.0 / blockSize);
    for (long b = 0; b < blocks; ++b)
        run.renderBlock();
    std::printf("case %s frames %ld block %d\n", c->name.c_str(), blocks * blockSize, blockSize);
    return 0;
}
