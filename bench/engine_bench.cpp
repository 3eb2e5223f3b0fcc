// Cost of the delay engine per stereo frame at 44100 Hz, for every factory
// program and every worst case, in blocks of 64 and 512 frames. Counters:
// ns_per_frame, and x_realtime (seconds of audio per second of CPU).
#include "EngineRun.h"

#include <benchmark/benchmark.h>

namespace {

void engineCase(benchmark::State& state, const tyx::test::EngineCase& c)
{
    tyx::bench::EngineRun run(c, (int)state.range(0));
    int64_t frames = 0;
    for (auto _ : state) {
        run.renderBlock();
        frames += run.blockSize();
    }
    state.counters["ns_per_frame"] =
        benchmark::Counter((double)frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter((double)frames / 44100.0, benchmark::Counter::kIsRate);
}

const int registered = [] {
    static const std::vector<tyx::test::EngineCase> cases = tyx::test::allCases();
    for (const auto& c : cases)
        benchmark::RegisterBenchmark(c.name.c_str(), engineCase, c)->Arg(64)->Arg(512);
    return 0;
}();

} // namespace

BENCHMARK_MAIN();
