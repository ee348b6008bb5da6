// The group list rebuilt on a settled board of random blocks (9 x 10, the
// biggest shipped board, and 80 x 80), against a plain single-pass flood fill
// that labels the same grid of colours. The ratio of the two is the figure to
// watch; a whole board frame at both sizes is measured beside them.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchBoard.h"
#include "board/Item.h"

namespace {

using namespace Zephrane::Scripts::LevelHandle;

using Board = bench::BenchBoard;

// The colours of the board's cells, row-major; -1 where nothing can match.
std::vector<int> ColourGrid(const Board& board) {
    std::vector<int> grid;
    for (Item* item : board.field->items) grid.push_back(item && item->matchable ? item->Color() : -1);
    return grid;
}

// Labels every cell with its group by one flood per group, with an explicit stack.
int FloodFillGroups(const std::vector<int>& grid, int w, int h, std::vector<int>& label, std::vector<int>& stack) {
    label.assign(grid.size(), -1);
    int groups = 0;
    for (int start = 0; start < w * h; ++start) {
        if (label[start] >= 0 || grid[start] < 0) continue;
        stack.clear();
        stack.push_back(start);
        label[start] = groups;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % w, y = i / w;
            const int near[4] = {x > 0 ? i - 1 : -1, x + 1 < w ? i + 1 : -1, y > 0 ? i - w : -1,
                                 y + 1 < h ? i + w : -1};
            for (int n : near)
                if (n >= 0 && label[n] < 0 && grid[n] == grid[i]) {
                    label[n] = groups;
                    stack.push_back(n);
                }
        }
        ++groups;
    }
    return groups;
}

void BM_GroupListRebuild(benchmark::State& state) {
    Board board(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        board.field->CheckMatches(2);
        benchmark::DoNotOptimize(board.manager->matches.data());
    }
    state.counters["groups"] = static_cast<double>(board.manager->matches.size());
}
BENCHMARK(BM_GroupListRebuild)->Args({9, 10})->Args({80, 80});

void BM_PlainFloodFill(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Board board(w, h);
    const std::vector<int> grid = ColourGrid(board);
    std::vector<int> label, stack;
    int groups = 0;
    for (auto _ : state) {
        groups = FloodFillGroups(grid, w, h, label, stack);
        benchmark::DoNotOptimize(label.data());
    }
    state.counters["regions"] = groups;
}
BENCHMARK(BM_PlainFloodFill)->Args({9, 10})->Args({80, 80});

// For instruction counts (scripts/bench-instructions): exactly range(2) calls in
// one iteration, so that two counts differ by the calls alone.
void BM_GroupListRebuildCalls(benchmark::State& state) {
    Board board(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        for (int64_t i = 0; i < state.range(2); ++i) {
            board.field->CheckMatches(2);
            benchmark::DoNotOptimize(board.manager->matches.data());
        }
}
BENCHMARK(BM_GroupListRebuildCalls)
    ->Args({9, 10, 100})
    ->Args({9, 10, 300})
    ->Args({80, 80, 10})
    ->Args({80, 80, 30})
    ->Iterations(1);

void BM_PlainFloodFillCalls(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Board board(w, h);
    const std::vector<int> grid = ColourGrid(board);
    std::vector<int> label, stack;
    for (auto _ : state)
        for (int64_t i = 0; i < state.range(2); ++i) {
            benchmark::DoNotOptimize(FloodFillGroups(grid, w, h, label, stack));
            benchmark::ClobberMemory();
        }
}
BENCHMARK(BM_PlainFloodFillCalls)
    ->Args({9, 10, 100})
    ->Args({9, 10, 300})
    ->Args({80, 80, 10})
    ->Args({80, 80, 30})
    ->Iterations(1);

void BM_BoardFrame(benchmark::State& state) {
    Board board(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        board.world.Step(1.f / 60);
        benchmark::DoNotOptimize(board.manager->matches.size());
    }
}
BENCHMARK(BM_BoardFrame)->Args({9, 10})->Args({80, 80})->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
