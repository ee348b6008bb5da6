#pragma once
// A recorded play of one level, as a small JSON document:
//
//   {"format": 1, "level": 3, "levelHash": "<SHA-256 of the level file, hex>", "seed": 42,
//    "inputs": [[95, "start"], [212, "tap", 4, 7], [640, "booster", 2, 5, "Hammer"], [901, "decline"]]}
//
// "autoPlayer": true marks a play of the automatic player (it skips the tutorials, so a
// replay of it must skip them too). "ticket": "<id>" names the play ticket the server
// handed out with the seed (a play offline has none). "clocks": [time, unscaled time,
// fixed time, physics accumulator] are the world's clocks when the level's scene was
// loaded (waits and physics steps fall by them); absent, all zero.
// Each input is [step, kind] with the cell's x and y for a tap, and cell and name for a booster
// (cell -1, -1 for the boosters that take no piece: the level-start picks and "Random").
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "board/PlayInputs.h"
#include "engine/ContentStore.h"
#include "engine/Result.h"
#include "engine/World.h"

namespace Zephrane::Scripts::LevelHandle {

struct ReplayFile {
    static constexpr int kFormat = 1;

    int level = 0;
    std::string levelHash;
    uint64_t seed = 0;
    bool autoPlayer = false;
    std::string ticket;          // the server's play ticket the seed came with; empty for a play offline
    engine::ClockReading clocks; // the world's clocks when the level's scene was loaded
    std::vector<PlayInput> inputs;

    engine::Json ToJson() const;
    // sourceName names the file in the messages.
    static engine::Result<ReplayFile> FromJson(const engine::Json& doc, const std::string& sourceName);
    static engine::Result<ReplayFile> Read(const std::filesystem::path& file);
    engine::Result<bool> Write(const std::filesystem::path& file) const;
};

// SHA-256 of a level file's bytes, in hex; an error when the level has no file.
engine::Result<std::string> LevelFileHash(const engine::ContentStore& content, int level);

} // namespace Zephrane::Scripts::LevelHandle
