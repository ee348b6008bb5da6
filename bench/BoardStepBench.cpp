// The board's per-frame work on a full 9 x 9 board (the group list rebuilt for
// every piece, routines and falls stepping), and one automatic-player move
// from the tap to the refilled board.
#include <benchmark/benchmark.h>

#include "board/Field.h"
#include "board/Item.h"
#include "board/ObjectPooler.h"
#include "engine/World.h"
#include "level/Level.h"
#include "level/LevelManager.h"

namespace {

using namespace Zephrane::Scripts::LevelHandle;

engine::Json FullBoard(int w, int h) {
    engine::Json blocks = engine::Json::array();
    for (int i = 0; i < w * h; ++i) blocks.push_back({{"type", "Square"}});
    return {{"num", 1}, {"moves", 100000}, {"colors", 4}, {"size", {w, h}}, {"Blocks", blocks}};
}

struct Board {
    engine::World world{engine::WorldOptions{BW_CONTENT_DIR, 11}};
    LevelManager* manager = nullptr;
    Field* field = nullptr;

    Board() {
        world.CreateGameObject("Pool").AddComponent<Zephrane::Scripts::Pool::ObjectPooler>();
        manager = &world.CreateGameObject("LevelManager").AddComponent<LevelManager>();
        manager->loadOnStart = false;
        field = &world.CreateGameObject("Field").AddComponent<Field>();
        auto level = Level::FromJson(FullBoard(9, 9), "bench", world.content());
        if (level) manager->PlayLevel(level.value());
        for (int i = 0; i < 120; ++i) world.Step(1.f / 60);
        manager->SetGameState(GameState::Playing);
    }
};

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
