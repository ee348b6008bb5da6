/*
 * Builds a private world for one level, steps it at a fixed rate and reads the result out of its
 * PlayInputs. Play and RecordAutoPlay share the same path: check the level file's hash,
 * SetUpWorld, PlayScene, then collect. They differ in where the inputs come from, a finished
 * replay or the automatic player. The services and inputs must be in place before the scene loads,
 * because the level manager reads the launch options as it wakes.
 */
#include "level/HeadlessReplay.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "board/BoardHash.h"
#include "board/Field.h"
#include "engine/Clock.h"
#include "engine/World.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "leveldata/Level.h"
#include "platform/memory/MemoryPreferences.h"

namespace Zephrane::Scripts::LevelHandle {

namespace {

// The board is looked up at each call, since it does not exist until the scene has loaded; until
// then the trace text is empty.
void TraceInto(engine::World& world, PlayInputs& inputs) {
    engine::World* w = &world;
    inputs.TraceBoard([w] {
        auto* field = w->Instance<Field>();
        return field ? BoardHash(*field).substr(0, 16) : std::string{};
    });
}

// Played back (the recorded inputs only) or recorded (the automatic player's whole play).
enum class Run { Back, Record };

void SetUpWorld(engine::World& world, const ReplayFile& replay, Run run, bool trace) {
    // Preferences live in memory, so a run neither reads nor changes the coins and progress stored
    // for a player.
    world.ProvideService<platform::Preferences>(std::make_shared<platform::MemoryPreferences>());
    auto launch = std::make_shared<BoardLaunchOptions>();
    launch->ai = replay.autoPlayer;
    // While recording, the level manager declines the continue offer itself. Played back, the
    // answer has to come from the recorded inputs.
    launch->aiDeclinesContinue = run == Run::Record;
    launch->level = replay.level;
    world.ProvideService(std::move(launch));
    PlayInputs& inputs = PlayInputs::Of(world);
    inputs.UseSeed(replay.seed);
    if (run == Run::Back) {
        inputs.Replay(replay.inputs);
        world.LoadSceneAtClocks("game", replay.clocks);
    }
    if (trace) TraceInto(world, inputs);
}

// Steps the world from the game scene until the level ends, a replay fails or the hour is up.
engine::Result<bool> PlayScene(engine::World& world, engine::ManualClock& clock) {
    // The level manager asks for the game manager in its Start, so this one is made before the
    // scene.
    world.CreateGameObject("GameManager").AddComponent<GameManager>();
    if (auto loaded = world.LoadSceneNow("game"); !loaded) return engine::Error{loaded.error()};
    PlayInputs& inputs = PlayInputs::Of(world);
    // The cap is 60 * 60 * 60 = 216000 steps, which at 60 steps a second is one hour.
    while (!inputs.ended() && inputs.failure().empty() && world.time().frameCount < HeadlessReplay::kMostSteps) {
        // The clock moves before the step, so code run in the step already reads that step's time.
        clock.Advance(std::chrono::duration<double>(HeadlessReplay::kStepSeconds));
        world.Step(HeadlessReplay::kStepSeconds);
    }
    // True means that the stepping stopped, not that the level ended; the callers look at the
    // inputs for that.
    return true;
}

// A fixed starting time keeps the result independent of the day the replay is run.
std::shared_ptr<engine::ManualClock> StepClock() {
    return std::make_shared<engine::ManualClock>(engine::Clock::TimePoint{std::chrono::seconds(1'800'000'000)});
}

void TakeEnd(const PlayInputs& inputs, ReplayOutcome& outcome) {
    outcome.steps = inputs.step();
    outcome.trace = inputs.trace();
    outcome.error = inputs.failure();
    if (const auto& end = inputs.end()) {
        outcome.finished = true;
        outcome.end = *end;
    } else if (outcome.error.empty()) {
        // Used when the step cap stopped the run without a failure; a failure's own message is
        // kept.
        outcome.error = "the inputs do not finish the level";
    }
}

int FirstStarScore(const std::filesystem::path& contentDir, int number) {
    auto level = Level::Load(engine::ContentStore(contentDir), number);
    if (!level || level->stars.values.empty()) return 0;
    // The lowest threshold is taken whatever the order in the file: 300, 100, 200 gives 100.
    return *std::min_element(level->stars.values.begin(), level->stars.values.end());
}

} // namespace

ReplayOutcome HeadlessReplay::Play(const std::filesystem::path& contentDir, const ReplayFile& replay, bool trace) {
    ReplayOutcome outcome;
    outcome.end.level = replay.level;
    auto hash = LevelFileHash(engine::ContentStore(contentDir), replay.level);
    if (!hash) return outcome.error = hash.error(), outcome;
    // Recorded inputs fit just the board they were made on, so another file is turned down before
    // a world is built.
    if (hash.value() != replay.levelHash) return outcome.error = "it was played on another file of this level", outcome;
    outcome.firstStarScore = FirstStarScore(contentDir, replay.level);
    auto clock = StepClock();
    engine::World world(engine::WorldOptions{contentDir, replay.seed, clock});
    SetUpWorld(world, replay, Run::Back, trace);
    if (auto played = PlayScene(world, *clock); !played) return outcome.error = played.error(), outcome;
    TakeEnd(PlayInputs::Of(world), outcome);
    return outcome;
}

engine::Result<ReplayFile> HeadlessReplay::RecordAutoPlay(const std::filesystem::path& contentDir, int level,
                                                          uint64_t seed) {
    ReplayFile replay;
    replay.level = level;
    // The same seed goes into the replay and into the world below; Play later builds its world
    // from the stored one.
    replay.seed = seed;
    replay.autoPlayer = true;
    auto hash = LevelFileHash(engine::ContentStore(contentDir), level);
    if (!hash) return engine::Error{hash.error()};
    replay.levelHash = hash.value();
    auto clock = StepClock();
    engine::World world(engine::WorldOptions{contentDir, seed, clock});
    SetUpWorld(world, replay, Run::Record, false);
    if (auto played = PlayScene(world, *clock); !played) return engine::Error{played.error()};
    const PlayInputs& inputs = PlayInputs::Of(world);
    // A failed input and the step cap both end here, so a partly played level is not handed out as
    // a replay.
    if (!inputs.ended()) return engine::Error{"the automatic player did not finish level " + std::to_string(level)};
    replay.inputs = inputs.recorded();
    replay.clocks = inputs.clocks();
    return replay;
}

} // namespace Zephrane::Scripts::LevelHandle
