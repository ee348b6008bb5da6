// The cost of one headless frame (World::Step at 1/60 s) in a busy scene: 200
// active objects, each drawn by a SpriteRenderer and running a small Update,
// with some routines waiting and tweens running at the same time, as a board
// mid-cascade would have.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/SpriteCatalog.h"
#include "engine/SpriteRenderer.h"
#include "engine/TweenManager.h"
#include "engine/World.h"

namespace {

// Bobs its object a little every frame, as idle pieces do.
class Bobber : public engine::Component {
public:
    float phase = 0;
    void Update() override {
        phase += world().time().deltaTime * 3;
        transform().localPosition.y = base + 0.05f * std::sin(phase);
    }
    float base = 0;
};

// Every so often, flashes its sprite: a routine that waits and comes back.
class Blinker : public engine::Component {
public:
    void Start() override { StartCoroutine(Blink()); }

private:
    engine::Routine Blink() {
        while (true) {
            co_await engine::WaitForSeconds(0.25f);
            auto* sprite = GetComponent<engine::SpriteRenderer>();
            sprite->color.a = sprite->color.a > 0.9f ? 0.6f : 1.f;
            co_await engine::NextFrame();
        }
    }
};

constexpr int kObjects = 200;
constexpr int kBlinkers = 20;
constexpr int kTweens = 40;

std::unique_ptr<engine::World> BusyWorld() {
    engine::SpriteCatalog::Get().Add("block_0", {128, 128, 128});
    auto world = std::make_unique<engine::World>(engine::WorldOptions{"content", 7});
    auto& tweens = engine::TweenManager::Of(*world);
    engine::GameObject& board = world->CreateGameObject("Board");
    for (int i = 0; i < kObjects; ++i) {
        engine::GameObject& piece = world->CreateGameObject("Piece" + std::to_string(i), &board);
        piece.transform().localPosition = {static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) * 0.5f - 5, 0};
        auto& sprite = piece.AddComponent<engine::SpriteRenderer>();
        sprite.sprite = "block_0";
        sprite.sortingOrder = i % 7;
        auto& bob = piece.AddComponent<Bobber>();
        bob.base = piece.transform().localPosition.y;
        bob.phase = static_cast<float>(i);
        if (i < kBlinkers) piece.AddComponent<Blinker>();
        if (i >= kObjects - kTweens) tweens.Scale(piece.transform(), 1.2f, 0.4f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    world->Step(1.f / 60.f); // everything started
    return world;
}

void BM_FrameStep(benchmark::State& state) {
    auto world = BusyWorld();
    for (auto _ : state) world->Step(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_FrameStep);

} // namespace

BENCHMARK_MAIN();
