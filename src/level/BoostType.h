#pragma once
// The boosters a player owns in counted units. The name of each is also the
// preference that keeps how many the player owns.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zephrane::Scripts::Boosts {

enum class BoostType : int32_t {
    Rocket = 0,   // placed as a rocket when the level starts
    Bomb = 1,     // placed as a bomb when the level starts
    Pinwheel = 2, // placed as a pinwheel when the level starts
    Hammer = 3,   // smashes the tapped piece
    Torpedo = 4,  // sweeps the tapped piece's row
    Pot = 5,      // sweeps the tapped piece's column
    Random = 6,   // recolours every block at once
    None = 7,
};

inline constexpr std::array<std::string_view, 8> kBoostTypeNames{"Rocket",  "Bomb", "Pinwheel", "Hammer",
                                                                 "Torpedo", "Pot",  "Random",   "None"};

inline std::string BoostTypeName(BoostType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < kBoostTypeNames.size() ? std::string(kBoostTypeNames[i]) : std::string();
}

inline std::optional<BoostType> BoostTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kBoostTypeNames.size(); ++i)
        if (kBoostTypeNames[i] == name) return static_cast<BoostType>(i);
    return std::nullopt;
}

// The three chosen before a level; the others are used during play.
inline bool IsPreLevelBoost(BoostType type) { return static_cast<int32_t>(type) <= 2; }

} // namespace Zephrane::Scripts::Boosts
