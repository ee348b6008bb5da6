#pragma once
// Plays one level of the real game headless: the same scenes and code as the
// window, stepped as fast as the CPU allows. Taps come from the board's
// automatic player or from the target player; the level runs its own course to
// a win or a loss, with the level-start popup and tutorials dismissed and
// every continue declined.
#include <cstdint>
#include <filesystem>
#include <string>

#include "Player.h"

namespace levels {

struct RunResult {
    int level = 0;
    uint64_t seed = 0;
    bool won = false;
    bool finished = false; // false: the level neither won nor lost in the time allowed
    int score = 0;
    int stars = 0;
    int colors = 0;
    int movesLeft = 0;
    int movesMade = 0;
    double gameSeconds = 0;
    std::string error; // the level could not be played at all
};

class LevelSimulator {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static constexpr double kLongestGameSeconds = 30 * 60;

    explicit LevelSimulator(std::filesystem::path contentDir, Player player = Player::Greedy)
        : contentDir_(std::move(contentDir)), player_(player) {}

    RunResult Run(int level, uint64_t seed) const;

private:
    std::filesystem::path contentDir_;
    Player player_;
};

} // namespace levels
