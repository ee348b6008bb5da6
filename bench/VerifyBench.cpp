// The server's score check (the replay played to its end, as the server plays
// it before it looks at the score): one level-35 replay verified on one core (the
// target is under 50 ms), and verifications per second on the verification
// pool with 15 workers (the target is at least 200). The replay is the
// automatic player's play of level 35 from seed 1, recorded once at start.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "level/HeadlessReplay.h"
#include "verify/VerifyPool.h"

namespace {

using Zephrane::Scripts::LevelHandle::HeadlessReplay;
using Zephrane::Scripts::LevelHandle::ReplayFile;

const ReplayFile& Level35() {
    static const ReplayFile replay = [] {
        auto recorded = HeadlessReplay::RecordAutoPlay(BW_CONTENT_DIR, 35, 1);
        if (!recorded) {
            std::fprintf(stderr, "cannot record level 35: %s\n", recorded.error().c_str());
            std::exit(1);
        }
        return recorded.value();
    }();
    return replay;
}

void BM_VerifyLevel35OneCore(benchmark::State& state) {
    const ReplayFile& replay = Level35();
    int steps = 0;
    for (auto _ : state) {
        auto outcome = HeadlessReplay::Play(BW_CONTENT_DIR, replay);
        if (!outcome.finished) state.SkipWithError(outcome.error.c_str());
        steps = outcome.steps;
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["steps"] = steps;
    state.counters["verifications_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifyLevel35OneCore)->Unit(benchmark::kMillisecond)->UseRealTime();

// A batch of four checks per worker handed to the pool at once, as a busy server would.
void BM_VerifyLevel35Pool15(benchmark::State& state) {
    const ReplayFile& replay = Level35();
    constexpr std::size_t kWorkers = 15, kBatch = 4 * kWorkers;
    VerifyPool pool(kWorkers, kBatch);
    for (auto _ : state) {
        std::vector<std::future<VerifyPool::Outcome>> pending;
        for (std::size_t i = 0; i < kBatch; ++i)
            if (auto job = pool.Submit([&replay] { return HeadlessReplay::Play(BW_CONTENT_DIR, replay); }))
                pending.push_back(std::move(*job));
        for (auto& outcome : pending)
            if (const auto done = outcome.get(); !done.finished) {
                std::fprintf(stderr, "a replay did not finish: %s\n", done.error.c_str());
                state.SkipWithError("a replay did not finish");
            }
    }
    state.counters["verifications_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kBatch), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifyLevel35Pool15)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
