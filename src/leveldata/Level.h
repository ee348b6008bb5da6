#pragma once
// One level: board size and cells, moves, colours, stars and targets. Read from
// "Levels/Level_<n>"; a file that does not describe a whole board is refused.
#include <string>
#include <vector>

#include "engine/ContentStore.h"
#include "engine/Result.h"
#include "leveldata/LevelBlock.h"
#include "leveldata/StarsArray.h"
#include "leveldata/TSVParseObject.h"
#include "leveldata/TargetScriptable.h"

namespace Zephrane::Scripts::LevelHandle {

class Level {
public:
    int32_t num = 0;
    int32_t moves = 20;
    int32_t colors = 4;
    Vector2Int size{6, 6};
    StarsArray stars;
    std::vector<Target> targets;
    std::vector<LevelBlock> Blocks = std::vector<LevelBlock>(36);
    std::vector<Gameplay::LevelHandle::TSVParseObject> simulationAggregate;

    const LevelBlock& BlockAt(int x, int y) const { return Blocks[static_cast<std::size_t>(x + size.x * y)]; }

    // "Levels/Level_12": the number in decimal, never zero-padded.
    static std::string PathFor(int num);
    static engine::Result<Level> Load(const engine::ContentStore& content, int num);
    // Reads a level document; sourceName is how errors name it.
    static engine::Result<Level> FromJson(const engine::Json& doc, const std::string& sourceName,
                                          const engine::ContentStore& content);
    static int CountLevels(const engine::ContentStore& content) { return content.CountFiles("Levels"); }
};

} // namespace Zephrane::Scripts::LevelHandle
