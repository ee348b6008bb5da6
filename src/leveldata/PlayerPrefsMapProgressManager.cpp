#include "leveldata/PlayerPrefsMapProgressManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/World.h"
#include "platform/Preferences.h"

namespace Zephrane::MapScripts {

namespace {
// At least three digits with leading zeros: 7 → "007", 1234 → "1234".
std::string LevelDigits(int32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", number);
    return text;
}
} // namespace

platform::Preferences* PlayerPrefsMapProgressManager::prefs() const { return world_.Service<platform::Preferences>(); }

std::string PlayerPrefsMapProgressManager::GetLevelKey(int32_t number) {
    return "Level." + LevelDigits(number) + ".StarsCount";
}

std::string PlayerPrefsMapProgressManager::GetScoreKey(int32_t number) {
    return "Level." + LevelDigits(number) + ".Score";
}

int32_t PlayerPrefsMapProgressManager::CurrentLevel() {
    if (currentLevel == 0) currentLevel = GetLastLevel();
    return currentLevel;
}

// Level 0 stands before the first level and always counts as complete.
int32_t PlayerPrefsMapProgressManager::LoadLevelStarsCount(int32_t level) {
    if (level == 0) return 1;
    auto* p = prefs();
    return p ? p->GetInt(GetLevelKey(level), 0) : 0;
}

int32_t PlayerPrefsMapProgressManager::LoadLevelScore(int32_t level) {
    auto* p = prefs();
    return p ? p->GetInt(GetScoreKey(level), 0) : 0;
}

// The first level without stars: the newest one the player can reach.
int32_t PlayerPrefsMapProgressManager::GetLastLevel() {
    int32_t n = tempsaveCounter;
    while (LoadLevelStarsCount(n) > 0) ++n;
    tempsaveCounter = n;
    return n;
}

void PlayerPrefsMapProgressManager::SaveLevelStarsCount(int32_t level, int32_t stars) {
    auto* p = prefs();
    if (!p) return;
    // A replay never takes away what an earlier play earned.
    p->SetInt(GetLevelKey(level), std::max(stars, p->GetInt(GetLevelKey(level), 0)));
    RememberLastLevel(*p, level);
}

void PlayerPrefsMapProgressManager::SaveLevelStarsCount(int32_t level, int32_t stars, int32_t score) {
    auto* p = prefs();
    if (!p) return;
    p->SetInt(GetLevelKey(level), std::max(stars, p->GetInt(GetLevelKey(level), 0)));
    p->SetInt(GetScoreKey(level), std::max(score, p->GetInt(GetScoreKey(level), 0)));
    RememberLastLevel(*p, level);
}

void PlayerPrefsMapProgressManager::RememberLastLevel(platform::Preferences& p, int32_t level) {
    // The highest level saved so far; reading the first level without stars
    // here would never be below the level just saved.
    if (p.GetInt("LastLevel", 0) < level) p.SetInt("LastLevel", level);
    p.Save();
}

void PlayerPrefsMapProgressManager::ClearLevelProgress(int32_t level) {
    if (auto* p = prefs()) p->DeleteKey(GetLevelKey(level));
}

} // namespace Zephrane::MapScripts
