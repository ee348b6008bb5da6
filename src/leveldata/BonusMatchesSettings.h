#pragma once
// Which group sizes leave which bonus piece ("Settings/BonusMatchesSettings").
#include <string>
#include <vector>

#include "engine/ContentStore.h"
#include "engine/Result.h"

namespace Zephrane::Scripts::LevelHandle {

struct BonusMatch {
    int32_t minMatches = 0;
    int32_t maxMatches = 0;
    int32_t bonusNum = 0;
    std::string prefab; // bonus template; empty for bonusNum 0
};

class BonusMatchesSettings {
public:
    std::vector<BonusMatch> BonusMatches;

    // The bonus for a group of this size: the first entry whose range holds it.
    int BonusNumFor(int groupSize) const;
    const BonusMatch* EntryFor(int bonusNum) const;
    // The largest group that still earns nothing (bounds the level-start re-colouring).
    int MaxMatchesWithoutBonus() const;

    static engine::Result<BonusMatchesSettings> FromJson(const engine::Json& doc, const std::string& sourceName);
    static engine::Result<BonusMatchesSettings> Load(const engine::ContentStore& content);
};

} // namespace Zephrane::Scripts::LevelHandle
