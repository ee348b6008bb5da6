/*
 * Connects a level's play to the record, replay and trace files. Prepare runs first, on the
 * options, because a replay overwrites the level, seed and player that the rest of the start
 * reads. Attach then hands these to the world's PlayInputs and registers callbacks for the level's
 * end and for a failure. Both callbacks write the trace, and a failure sets a shared flag that
 * ExitCode turns into 1.
 */
#include "app/PlayRecording.h"

#include <fstream>
#include <iostream>

#include "board/BoardHash.h"
#include "board/Field.h"
#include "board/PlayInputs.h"

namespace app {

using Zephrane::Scripts::LevelHandle::LevelEnd;
using Zephrane::Scripts::LevelHandle::LevelFileHash;
using Zephrane::Scripts::LevelHandle::PlayInputs;
using Zephrane::Scripts::LevelHandle::ReplayFile;

std::string LevelEndLine(const LevelEnd& end) {
    return "level end: level " + std::to_string(end.level) + " score " + std::to_string(end.score) + " stars " +
           std::to_string(end.stars) + " moves " + std::to_string(end.movesLeft) + " board " + end.boardHash;
}

engine::Result<PlayRecording> PlayRecording::Prepare(AppOptions& options) {
    PlayRecording recording;
    recording.seed_ = options.seed;
    recording.recordTo_ = options.record;
    recording.traceTo_ = options.trace;
    recording.autoPlayer_ = options.ai;
    // A recording needs a named level, so this stops the start before anything is played.
    if (options.record && !options.level) return engine::Error{"--record: name the level to play with --level N"};
    if (!options.replay) return recording;
    auto replay = ReplayFile::Read(*options.replay);
    if (!replay) return engine::Error{replay.error()};
    auto hash = LevelFileHash(engine::ContentStore(options.contentDir), replay.value().level);
    if (!hash)
        return engine::Error{options.replay->string() + ": level " + std::to_string(replay.value().level) + ": " +
                             hash.error()};
    // The inputs only make sense on the board they were made on, so a level file with another hash
    // is refused before the options are touched.
    if (hash.value() != replay.value().levelHash)
        return engine::Error{options.replay->string() + ": it was played on another file of level " +
                             std::to_string(replay.value().level) + " (levelHash " + replay.value().levelHash +
                             ", this game's is " + hash.value() + ")"};
    options.level = replay.value().level;
    options.seed = replay.value().seed;
    // The replay decides this even when it says false, so --ai on the command line has no effect
    // on a replay.
    options.ai = replay.value().autoPlayer;
    recording.seed_ = replay.value().seed;
    recording.autoPlayer_ = replay.value().autoPlayer;
    recording.replay_ = std::move(replay).value();
    return recording;
}

// The level-end and failure callbacks keep this object's address and the world's, so both must
// stay in place for as long as PlayInputs can call them. Copying or moving the recording
// afterwards would leave the callbacks on the old object.
void PlayRecording::Attach(engine::World& world, bool headless) {
    PlayInputs& inputs = PlayInputs::Of(world);
    if (seed_) inputs.UseSeed(*seed_);
    if (replay_) {
        inputs.Replay(replay_->inputs);
        // Loads the level's scene with the clock values kept in the replay, so time-dependent play
        // starts from the recorded values.
        world.LoadSceneAtClocks("game", replay_->clocks);
    }
    if (traceTo_)
        inputs.TraceBoard([&world] {
            // The field is looked up on each call because the callback is registered whether or
            // not a board exists yet; without one the hash is empty. Only the first 16 characters
            // go into the trace.
            auto* field = world.Instance<Zephrane::Scripts::LevelHandle::Field>();
            return field ? Zephrane::Scripts::LevelHandle::BoardHash(*field).substr(0, 16) : std::string{};
        });
    engine::World* w = &world;
    inputs.OnLevelEnd([this, w, headless](const LevelEnd& end) { OnLevelEnd(*w, end, headless); });
    const std::shared_ptr<State> state = state_;
    inputs.OnFailure([this, w, state, headless](const std::string& reason) {
        std::cerr << "brindlewick: replay: " << reason << "\n";
        // The flag lives in shared state, so ExitCode sees it after the loop has ended. The trace
        // is still written, up to the failing step.
        state->failed = true;
        WriteTrace(*w);
        if (headless) w->Quit();
    });
}

void PlayRecording::OnLevelEnd(engine::World& world, const LevelEnd& end, bool headless) const {
    // endl flushes, so the line is out before a headless run quits.
    std::cout << LevelEndLine(end) << std::endl;
    PlayInputs& inputs = PlayInputs::Of(world);
    if (recordTo_) {
        ReplayFile replay;
        replay.level = end.level;
        if (auto hash = LevelFileHash(world.content(), end.level)) replay.levelHash = hash.value();
        replay.seed = inputs.seed();
        replay.autoPlayer = autoPlayer_;
        replay.inputs = inputs.recorded();
        replay.ticket = inputs.ticket();
        replay.clocks = inputs.clocks();
        // A failed write doesn't stop the rest: the trace is still written and a headless run
        // still quits, but with exit code 1.
        if (auto written = replay.Write(*recordTo_); !written) {
            std::cerr << "brindlewick: --record: " << written.error() << "\n";
            state_->failed = true;
        }
    }
    WriteTrace(world);
    if (headless) world.Quit();
}

// One line a step whose board differs from the step before: "STEP HASH".
void PlayRecording::WriteTrace(engine::World& world) const {
    if (!traceTo_) return;
    // Each call rewrites the whole file from the steps gathered so far.
    std::ofstream out(*traceTo_, std::ios::trunc);
    for (const auto& [step, hash] : PlayInputs::Of(world).trace()) out << step << " " << hash << "\n";
}

} // namespace app
