// The board's per-frame work on a full 9 x 9 board (the group list rebuilt for
// every piece, routines and falls stepping), and one automatic-player move
// from the tap to the refilled board.
#include <benchmark/benchmark.h>

#include "BenchBoard.h"
#include "board/Item.h"

namespace {

using namespace Zephrane::Scripts::LevelHandle;

using Board = bench::BenchBoard;

void BM_BoardFrame(benchmark::State& state) {
    Board board;
    for (auto _ : state) {
        board.world.Step(1.f / 60);
        benchmark::DoNotOptimize(board.manager->matches.size());
    }
}
BENCHMARK(BM_BoardFrame);

void BM_GroupListRebuild(benchmark::State& state) {
    Board board;
    for (auto _ : state) {
        board.field->CheckMatches(2);
        benchmark::DoNotOptimize(board.manager->matches.data());
    }
}
BENCHMARK(BM_GroupListRebuild);

void BM_AutomaticPlayerMove(benchmark::State& state) {
    Board board;
    for (auto _ : state) {
        board.field->CheckMatches(2);
        board.field->AIMove();
        board.field->FallAndGenerateItems();
        state.PauseTiming();
        // Let the falls land so every move starts from a settled board.
        for (int i = 0; i < 90; ++i) board.world.Step(1.f / 60);
        if (board.manager->gameState() != GameState::Playing) board.manager->SetGameState(GameState::Playing);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AutomaticPlayerMove);

} // namespace
BENCHMARK_MAIN();
