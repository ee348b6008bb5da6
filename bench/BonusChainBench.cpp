// A move that sets off a chain of bonuses on a full 9 x 9 board: a rocket whose
// sweep reaches a row of bombs, rockets and a pinwheel, stepped headless from
// the tap to the end of the move and the refill.
#include <benchmark/benchmark.h>

#include "BenchBoard.h"
#include "board/BonusItem.h"
#include "board/Item.h"
#include "board/Pinwheel.h"
#include "board/Rocket.h"

namespace {

using namespace Zephrane::Scripts::LevelHandle;
using namespace Zephrane::Scripts::Items::BonusItems;

struct Board : bench::BenchBoard {
    engine::Subscription afterMove;
    int moves = 0;

    Board() {
        afterMove = LevelManager::OnAfterMove.Subscribe([this] { ++moves; });
    }

    Item* Place(const char* name, int x, int y) { return field->CreateItem(name, field->IndexOf({x, y}), {x, y}); }

    // Row 4: the tapped rocket at the left, then every second cell a bonus its sweep sets off.
    Item* SetUpChain() {
        auto* rocket = dynamic_cast<Rocket*>(Place("Rocket", 0, 4));
        rocket->SetHorizontal(true);
        const char* kinds[] = {"Bomb", "Rocket", "Bomb", "Pinwheel"};
        for (int k = 0; k < 4; ++k) Place(kinds[k], 2 + 2 * k, 4);
        return rocket;
    }

    void RunMove(Item* tapped) {
        const int before = moves;
        tapped->ActivateItem();
        for (int frame = 0; frame < 60 * 30 && moves == before; ++frame) world.Step(1.f / 60);
        for (int i = 0; i < 60; ++i) world.Step(1.f / 60); // the closing wait and refill
    }
};

void BM_BonusChainMove(benchmark::State& state) {
    Board board;
    for (auto _ : state) {
        state.PauseTiming();
        Item* tapped = board.SetUpChain();
        state.ResumeTiming();
        board.RunMove(tapped);
        benchmark::DoNotOptimize(board.manager->moveCounter);
    }
}
BENCHMARK(BM_BonusChainMove)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
