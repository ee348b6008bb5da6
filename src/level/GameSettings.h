#pragma once
// The game's tunable values, read from the content record
// "Settings/GameSettings". A member the record leaves out keeps the default
// below; a member of the wrong type makes the record fail to load, naming it.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/AnimationCurve.h"
#include "engine/Result.h"

namespace engine {
class ContentStore;
}

enum class MapTypes { NoMap = 0, ScrollingsMap = 1, GridLevels = 2 };

class GameSettings {
public:
    static constexpr const char* kPath = "Settings/GameSettings";

    int CapOfLife = 0;
    int coins = 0;
    int refillLifeCost = 0;
    int TotalTimeForRestLifeHours = 0;
    int TotalTimeForRestLifeMin = 0;
    int TotalTimeForRestLifeSec = 0;
    int failAttempts = 1;
    int continuePrice = 0;
    int movesContinue = 0;
    bool goMap = false;
    int afterLevel = 1;
    bool openMenuPlay = false;
    int coinsReward = 10;
    MapTypes mapType = MapTypes::NoMap;
    engine::AnimationCurve fallingCurve = engine::AnimationCurve::Linear(0, 0, 1, 0);
    bool fallingCurveGiven = false; // the record names a curve (the default above is flat)

    static engine::Result<GameSettings> Load(const engine::ContentStore& content);
    static engine::Result<GameSettings> FromJson(const nlohmann::json& record);

    // The value of the field with this name (null for a name no field has), so
    // content can name a field - a counter's default - instead of a number.
    nlohmann::json GetAttribute(std::string_view name) const;
    // GetAttribute read as a whole number; 0 when the field is missing or not a number.
    int GetIntAttribute(std::string_view name) const;
    // The scene a home button opens for mapType.
    std::string HomeSceneName() const;
};
