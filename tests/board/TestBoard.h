#pragma once
// A board screen built in code for one test: pool, the level being played and board,
// with the level given as a small picture turned into a level document:
//   '.' a hole, '#' a cell the board fills at random, '0'..'5' a block of that colour placed by the level,
//   and any other letter the cell the legend gives it (an obstacle, a covered block ...).
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeLevelPlay.h"
#include "board/Field.h"
#include "board/Item.h"
#include "board/ObjectPooler.h"
#include "engine/Harness.h"
#include "leveldata/Level.h"

namespace boardtest {

using namespace Zephrane::Scripts::LevelHandle;
using Zephrane::Scripts::Items::Item;

using Legend = std::map<char, engine::Json>;

inline engine::Json LevelJson(const std::vector<std::string>& rows, int colors = 4, const Legend& legend = {}) {
    engine::Json blocks = engine::Json::array();
    for (const auto& row : rows)
        for (char c : row) {
            if (auto cell = legend.find(c); cell != legend.end()) blocks.push_back(cell->second);
            else if (c == '.') blocks.push_back({{"type", "None"}});
            else if (c == '#') blocks.push_back({{"type", "Square"}});
            else blocks.push_back({{"type", "Item"}, {"prefab", "Item"}, {"color", c - '0'}});
        }
    return {{"num", 1},
            {"moves", 20},
            {"colors", colors},
            {"size", {static_cast<int>(rows[0].size()), static_cast<int>(rows.size())}},
            {"Blocks", blocks}};
}

// LevelPlayer is the level being played: FakeLevelPlay for tests of the board alone,
// the real level manager (tests/level/PlayBoard.h) for tests of whole moves.
template <class LevelPlayer>
class BasicTestBoard {
public:
    explicit BasicTestBoard(const std::vector<std::string>& rows, int colors = 4, uint64_t seed = 7,
                            const Legend& legend = {})
        : harness_(engine::WorldOptions{BW_CONTENT_DIR, seed}) {
        auto& w = harness_.world();
        w.CreateGameObject("Pool").AddComponent<Zephrane::Scripts::Pool::ObjectPooler>();
        auto& lm = w.CreateGameObject("LevelManager").AddComponent<LevelPlayer>();
        if constexpr (requires { lm.loadOnStart; }) {
            lm.loadOnStart = false;
            lm.checkEndOfLevel = false; // board tests play on; the level flow tests switch it back on
        }
        field_ = &w.CreateGameObject("Field").AddComponent<Field>();
        manager_ = &lm;
        auto level = Level::FromJson(LevelJson(rows, colors, legend), "test level", w.content());
        EXPECT_TRUE(level.ok()) << (level.ok() ? "" : level.error());
        if (level.ok()) {
            EXPECT_TRUE(lm.PlayLevel(level.value()).ok());
        }
    }

    engine::Harness& harness() { return harness_; }
    engine::World& world() { return harness_.world(); }
    Field& field() { return *field_; }
    LevelPlayer& manager() { return *manager_; }
    Item* at(int x, int y) { return field_->GetItem(x, y); }
    // Board play without the camera: the tests start in Playing themselves.
    void Play() { manager_->SetGameState(GameState::Playing); }

    // The colours of every cell, row by row: '.' empty, '0'..'5' a block.
    std::vector<std::string> Colours() {
        std::vector<std::string> out;
        for (int y = 0; y < field_->size.y; ++y) {
            std::string row;
            for (int x = 0; x < field_->size.x; ++x) {
                Item* item = at(x, y);
                row += item ? static_cast<char>('0' + item->Color()) : '.';
            }
            out.push_back(row);
        }
        return out;
    }

private:
    engine::Harness harness_;
    Field* field_ = nullptr;
    LevelPlayer* manager_ = nullptr;
};

// A board alone: the level being played is a stand-in that only takes notes.
using SandboxBoard = BasicTestBoard<FakeLevelPlay>;

} // namespace boardtest
