#pragma once
// Plays a recorded replay of one level headless: the game's own scenes and
// code in a world of its own, the recorded inputs applied at their steps, a
// fixed logic step and a clock that only moves with the steps. The level tool
// and the server's score check both play replays through here, so they end
// where the game ended.
//
// One replay runs on the calling thread; replays on different threads share nothing.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "board/PlayInputs.h"
#include "board/ReplayFile.h"
#include "engine/Result.h"

namespace Zephrane::Scripts::LevelHandle {

struct ReplayOutcome {
    bool finished = false; // the level reached its end
    LevelEnd end;
    int steps = 0;                                  // logic steps played
    int firstStarScore = 0;                         // the level's first star threshold
    std::string error;                              // why the replay could not be played to the end
    std::vector<std::pair<int, std::string>> trace; // with tracing: the board hash of each changing step
};

class HeadlessReplay {
public:
    static constexpr float kStepSeconds = 1.0f / 60.0f;
    // The most steps a replay may take: an hour of play.
    static constexpr int kMostSteps = 60 * 60 * 60;

    // contentDir holds the level files; the replay's level hash must be that of its file there.
    static ReplayOutcome Play(const std::filesystem::path& contentDir, const ReplayFile& replay, bool trace = false);
    // The automatic player's whole play of a level from this seed (it declines every continue), as a replay.
    static engine::Result<ReplayFile> RecordAutoPlay(const std::filesystem::path& contentDir, int level, uint64_t seed);
};

} // namespace Zephrane::Scripts::LevelHandle
