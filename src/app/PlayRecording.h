#pragma once
// --record, --replay and --trace: a level's play written as a replay when it
// ends, or a replay played back instead of live input. Either way the level's
// end prints one line, "level end: level N score S stars T moves M board HASH",
// and a headless run then stops. A replay plays offline on stores in memory:
// watching a play again changes no progress and earns nothing.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "board/ReplayFile.h"
#include "engine/Result.h"
#include "engine/World.h"

namespace app {

class PlayRecording {
public:
    // Reads the replay (the level's file must be the one it was played on) and points
    // the options at its level, seed and player.
    static engine::Result<PlayRecording> Prepare(AppOptions& options);

    bool replaying() const { return replay_.has_value(); }
    // Hands the world the seed and the inputs and listens for the level's end.
    void Attach(engine::World& world, bool headless);
    // The run's exit code: a replay that failed, or a record that could not be written, is 1.
    int ExitCode(int loopCode) const { return state_->failed ? 1 : loopCode; }

private:
    struct State {
        bool failed = false;
    };
    void OnLevelEnd(engine::World& world, const Zephrane::Scripts::LevelHandle::LevelEnd& end, bool headless) const;
    void WriteTrace(engine::World& world) const;

    std::optional<uint64_t> seed_;
    std::optional<std::filesystem::path> recordTo_;
    std::optional<std::filesystem::path> traceTo_;
    std::optional<Zephrane::Scripts::LevelHandle::ReplayFile> replay_;
    bool autoPlayer_ = false;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// "level end: level 3 score 4200 stars 2 moves 5 board 9f86d0..."
std::string LevelEndLine(const Zephrane::Scripts::LevelHandle::LevelEnd& end);

} // namespace app
