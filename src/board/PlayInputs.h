#pragma once
// Everything a player does to a level, as inputs applied at fixed logic steps:
// taps on a cell, the level-start popup's play button, a continue taken or
// declined, a booster used. Live input (the pointer, the automatic player, a
// popup's buttons) only asks for an input; it is applied at the start of the
// next step, the same place a replay applies its recorded inputs, so a level
// is a function of its file, its seed and these inputs.
//
// Step 0 is the frame the board was built in; each world frame after it is one
// step. When the board is built the world's random source is seeded with the
// level's seed.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/WorldSystem.h"
#include "leveldata/LevelBlock.h"

namespace Zephrane::Scripts::LevelHandle {

struct PlayInput {
    int step = 0;
    std::string kind;        // "tap", "start", "continue", "decline", "booster"
    Vector2Int cell{-1, -1}; // the tapped cell, or the cell a booster is used on
    std::string booster;     // the booster's name

    bool operator==(const PlayInput&) const = default;
};

// Where a level ended, as the "level end:" line prints it.
struct LevelEnd {
    int level = 0;
    int score = 0;
    int stars = 0;
    int movesLeft = 0;
    bool won = false;
    std::string boardHash;
};

class PlayInputs final : public engine::WorldSystem {
public:
    // Applies one input; returns why it cannot be applied now, or nothing when it was.
    using Handler = std::function<std::optional<std::string>(const PlayInput&)>;

    static PlayInputs& Of(engine::World& world) { return world.System<PlayInputs>(); }
    explicit PlayInputs(engine::World& world) : engine::WorldSystem(world) {}

    // --- set up by whoever runs the world, before the level starts
    void UseSeed(uint64_t seed) { seed_ = seed; }
    // The next board's seed came with the server's play ticket id.
    void UseTicket(uint64_t seed, std::string ticket) {
        seed_ = seed;
        nextTicket_ = std::move(ticket);
    }
    bool seedGiven() const { return seed_.has_value(); }
    // Plays these inputs back; live input is ignored from now on.
    void Replay(std::vector<PlayInput> inputs);
    void OnLevelEnd(std::function<void(const LevelEnd&)> callback) { onEnd_ = std::move(callback); }
    void OnFailure(std::function<void(const std::string&)> callback) { onFailure_ = std::move(callback); }
    // Keeps a short board hash for every step whose board differs from the step before.
    void TraceBoard(std::function<std::string()> boardHash) { boardHash_ = std::move(boardHash); }

    // --- the level
    void BoardBuilt();
    void Handle(const std::string& kind, Handler handler) { handlers_[kind] = std::move(handler); }
    // Live input asks; the input is applied (and recorded) at the start of the next step.
    void Ask(PlayInput input);
    void LevelEnded(LevelEnd end);

    void OnInput() override;

    int step() const { return step_; }
    uint64_t seed() const { return levelSeed_; }
    // The play ticket the board's seed came with; empty when the game drew the seed itself.
    const std::string& ticket() const { return levelTicket_; }
    // The clocks the board's scene was loaded at: a replay loads its scene at the same readings.
    const engine::ClockReading& clocks() const { return levelClocks_; }
    bool replaying() const { return replaying_; }
    bool ended() const { return end_.has_value(); }
    const std::optional<LevelEnd>& end() const { return end_; }
    const std::string& failure() const { return failure_; }
    const std::vector<PlayInput>& recorded() const { return recorded_; }
    const std::vector<std::pair<int, std::string>>& trace() const { return trace_; }

    // Steps a replay may run past its last input before it counts as not finishing the level.
    static constexpr int kStepsToSettle = 60 * 60 * 5;

private:
    void Apply(const PlayInput& input, bool scripted);
    void ApplyScripted();
    void Fail(std::string reason);
    void TraceStep();

    std::optional<uint64_t> seed_;
    uint64_t levelSeed_ = 0;
    std::string nextTicket_, levelTicket_;
    engine::ClockReading levelClocks_;
    bool built_ = false;
    bool replaying_ = false;
    int step_ = 0;
    std::vector<PlayInput> script_;
    std::size_t nextScripted_ = 0;
    std::vector<PlayInput> asked_;
    std::vector<PlayInput> recorded_;
    std::map<std::string, Handler> handlers_;
    std::optional<LevelEnd> end_;
    std::string failure_;
    std::function<void(const LevelEnd&)> onEnd_;
    std::function<void(const std::string&)> onFailure_;
    std::function<std::string()> boardHash_;
    std::vector<std::pair<int, std::string>> trace_;
};

// "tap (3, 4)", "start", "booster hammer (1, 2)": how an input reads in a message.
std::string Describe(const PlayInput& input);

} // namespace Zephrane::Scripts::LevelHandle
