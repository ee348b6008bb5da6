#pragma once
// A full board in play for the measurements: pool, level manager and board on
// a W x H level of random blocks, settled, in Playing, with the end-of-level
// test off so the measured moves never end the level.
#include <cstdio>
#include <cstdlib>

#include "board/Field.h"
#include "board/ObjectPooler.h"
#include "engine/World.h"
#include "level/LevelManager.h"
#include "leveldata/Level.h"

namespace bench {

inline engine::Json FullBoard(int w, int h) {
    engine::Json blocks = engine::Json::array();
    for (int i = 0; i < w * h; ++i) blocks.push_back({{"type", "Square"}});
    return {{"num", 1}, {"moves", 100000}, {"colors", 4}, {"size", {w, h}}, {"Blocks", blocks}};
}

struct BenchBoard {
    engine::World world{engine::WorldOptions{BW_CONTENT_DIR, 11}};
    Zephrane::Scripts::LevelHandle::LevelManager* manager = nullptr;
    Zephrane::Scripts::LevelHandle::Field* field = nullptr;

    explicit BenchBoard(int w = 9, int h = 9) {
        using namespace Zephrane::Scripts::LevelHandle;
        world.CreateGameObject("Pool").AddComponent<Zephrane::Scripts::Pool::ObjectPooler>();
        manager = &world.CreateGameObject("LevelManager").AddComponent<LevelManager>();
        manager->loadOnStart = false;
        manager->checkEndOfLevel = false;
        field = &world.CreateGameObject("Field").AddComponent<Field>();
        auto level = Level::FromJson(FullBoard(w, h), "bench", world.content());
        // A board that cannot be built would measure nothing: stop with the reason.
        auto played = level ? manager->PlayLevel(level.value()) : engine::Result<bool>(engine::Error{level.error()});
        if (!played) {
            std::fprintf(stderr, "bench board: %s\n", played.error().c_str());
            std::abort();
        }
        for (int i = 0; i < 120; ++i) world.Step(1.f / 60);
        manager->SetGameState(GameState::Playing);
    }
};

} // namespace bench
