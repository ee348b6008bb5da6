#pragma once
// Map progress kept in the player preferences: "Level.007.StarsCount" and
// "Level.007.Score" per level, "LastLevel" as the highest level saved. The
// level about to be played is remembered for this run only.
#include <string>

#include "leveldata/IMapProgressManager.h"

namespace engine {
class World;
}
namespace platform {
class Preferences;
}

namespace Zephrane::MapScripts {

class PlayerPrefsMapProgressManager : public IMapProgressManager {
public:
    // Reads the world's preferences at every call (a test may provide them late).
    // Without preferences nothing is stored and every level reads as never played.
    explicit PlayerPrefsMapProgressManager(engine::World& world) : world_(world) {}

    int32_t currentLevel = 0;    // 0: not chosen yet
    int32_t tempsaveCounter = 0; // the lowest level not yet proven complete; only grows

    int32_t CurrentLevel() override;
    void SetCurrentLevel(int32_t level) override { currentLevel = level; }
    int32_t LoadLevelStarsCount(int32_t level) override;
    int32_t LoadLevelScore(int32_t level) override;
    int32_t GetLastLevel() override;
    void SaveLevelStarsCount(int32_t level, int32_t stars) override;
    void SaveLevelStarsCount(int32_t level, int32_t stars, int32_t score) override;
    void ClearLevelProgress(int32_t level) override;
    void OpenAllLevels() { SaveLevelStarsCount(1, 3); }

    static std::string GetLevelKey(int32_t number);
    static std::string GetScoreKey(int32_t number);

private:
    void RememberLastLevel(platform::Preferences& p, int32_t level);
    platform::Preferences* prefs() const;
    engine::World& world_;
};

} // namespace Zephrane::MapScripts
