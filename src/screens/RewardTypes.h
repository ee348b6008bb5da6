/*
 * Lists the kinds of reward together with the names content uses for them.
 */
#pragma once
// What a reward popup can show the player getting.
#include <array>
#include <cstdint>
#include <string_view>

namespace Zephrane::Scripts::Popups {

enum class RewardTypes : int32_t {
    Life = 0,
    Coins = 1,
    Moves = 2,
    Rocket = 3,
    Bomb = 4,
    Pinwheel = 5,
    Hammer = 6,
    Yoyo = 7,
    Kettlebell = 8,
    Dice = 9,
};

// Names stand in the order of the enum values, so index 3 is Rocket; a new kind needs both.
inline constexpr std::array<std::string_view, 10> kRewardTypeNames{"Life",     "Coins",  "Moves", "Rocket",     "Bomb",
                                                                   "Pinwheel", "Hammer", "Yoyo",  "Kettlebell", "Dice"};

} // namespace Zephrane::Scripts::Popups
