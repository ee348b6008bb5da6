#pragma once
// What the map and the level flow need of the stored progress: stars and score
// per level and the level about to be played.
#include <cstdint>

namespace Zephrane::MapScripts {

class IMapProgressManager {
public:
    virtual ~IMapProgressManager() = default;

    virtual int32_t CurrentLevel() = 0;
    virtual void SetCurrentLevel(int32_t level) = 0;
    virtual int32_t LoadLevelStarsCount(int32_t level) = 0;
    virtual int32_t LoadLevelScore(int32_t level) = 0;
    virtual int32_t GetLastLevel() = 0;
    virtual void SaveLevelStarsCount(int32_t level, int32_t stars) = 0;
    virtual void SaveLevelStarsCount(int32_t level, int32_t stars, int32_t score) = 0;
    virtual void ClearLevelProgress(int32_t level) = 0;
};

} // namespace Zephrane::MapScripts
