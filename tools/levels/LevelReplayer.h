#pragma once
// Plays a recorded replay of one level headless, as the level tool plays the
// automatic player's runs: the same scenes and code, the recorded inputs
// applied at their steps instead of live input.
#include <filesystem>
#include <string>
#include <vector>

#include "board/ReplayFile.h"

namespace levels {

struct ReplayResult {
    std::string file;
    bool finished = false; // the level reached its end
    int level = 0, score = 0, stars = 0, movesLeft = 0;
    std::string boardHash;
    std::string error;                              // why the replay could not be played to the end
    std::vector<std::pair<int, std::string>> trace; // with tracing: the board hash of each changing step
};

class LevelReplayer {
public:
    explicit LevelReplayer(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

    ReplayResult Play(const std::filesystem::path& file, bool trace) const;
    // Many replays, each in its own process, jobs at a time; in the order of the files.
    std::vector<ReplayResult> PlayAll(const std::vector<std::filesystem::path>& files, int jobs, bool trace) const;

private:
    ReplayResult PlayReplay(const Zephrane::Scripts::LevelHandle::ReplayFile& replay, bool trace) const;

    std::filesystem::path contentDir_;
};

} // namespace levels
