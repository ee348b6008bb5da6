#pragma once
// The lucky wheel's records: the prize kinds and one piece's configuration.
#include <string>

#include "engine/Math.h"

namespace FortuneWheel {

// The prize kind; Gold pays coins, Money pays sats, the rest are shown only.
enum class RewardEnum { None = 0, Gold = 1, Life = 2, Energy = 3, Gem1 = 4, Gem2 = 5, Gem3 = 6, Gem4 = 7, Money = 8 };

const char* RewardName(RewardEnum kind);
RewardEnum RewardFromName(const std::string& name);

struct PieceFeatures {
    RewardEnum rewardCategory = RewardEnum::None;
    engine::Color backgroundColor = engine::Color::White();
    std::string backgroundSprite = "wheel_sector";
    std::string rewardIcon;
    int rewardAmount = 0;
    int rewardChance = 0; // a threshold 0-100 of the weighted pick
    std::string confetiIcon;
};

struct CategoryIcons {
    RewardEnum category = RewardEnum::None;
    std::string rewardIcon;
};

} // namespace FortuneWheel
