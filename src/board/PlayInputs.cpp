#include "board/PlayInputs.h"

namespace Zephrane::Scripts::LevelHandle {

std::string Describe(const PlayInput& input) {
    std::string text = input.kind;
    if (!input.booster.empty()) text += " " + input.booster;
    if (input.kind == "tap" || input.kind == "booster")
        text += " (" + std::to_string(input.cell.x) + ", " + std::to_string(input.cell.y) + ")";
    return text;
}

void PlayInputs::Replay(std::vector<PlayInput> inputs) {
    script_ = std::move(inputs);
    nextScripted_ = 0;
    replaying_ = true;
}

// A new board: the steps count from here and the random source starts from the level's seed.
void PlayInputs::BoardBuilt() {
    // The given seed is the first board's; a level played again draws a new one.
    levelSeed_ = seed_ ? *seed_ : world().random().NextUInt();
    levelTicket_ = seed_ ? nextTicket_ : std::string{};
    levelClocks_ = world().clocksAtSceneLoad();
    nextTicket_.clear();
    seed_.reset();
    world().random().Seed(levelSeed_);
    // Effects draw apart from play, but some (a tween's random delay) decide when a
    // piece lands: they start from the level's seed too, whatever ran before the board.
    world().effectsRandom().Seed(levelSeed_ ^ 0x9e3779b97f4a7c15ULL);
    built_ = true;
    step_ = 0;
    asked_.clear();
    recorded_.clear();
    trace_.clear();
    end_.reset();
}

// Before any board (a screen without one) there are no steps to keep to: the input applies at once.
void PlayInputs::Ask(PlayInput input) {
    if (replaying_ || end_) return;
    if (!built_) {
        Apply(input, false);
        recorded_.clear();
        return;
    }
    asked_.push_back(std::move(input));
}

void PlayInputs::OnInput() {
    if (!built_ || end_ || !failure_.empty()) return;
    ++step_;
    if (replaying_) {
        ApplyScripted();
    } else {
        std::vector<PlayInput> due;
        due.swap(asked_);
        for (PlayInput& input : due) {
            input.step = step_;
            Apply(input, false);
        }
    }
    TraceStep();
}

void PlayInputs::ApplyScripted() {
    while (failure_.empty() && nextScripted_ < script_.size() && script_[nextScripted_].step <= step_) {
        const PlayInput& input = script_[nextScripted_++];
        if (input.step < step_) {
            Fail("step " + std::to_string(input.step) + ": the inputs are not in step order");
            return;
        }
        Apply(input, true);
    }
    const int lastStep = script_.empty() ? 0 : script_.back().step;
    if (failure_.empty() && nextScripted_ == script_.size() && step_ > lastStep + kStepsToSettle)
        Fail("the inputs do not finish the level (it is still being played " + std::to_string(kStepsToSettle) +
             " steps after the last input)");
}

// A live input that cannot be applied any more (the piece went, the popup closed) is
// dropped; a recorded one is a fault of the replay.
void PlayInputs::Apply(const PlayInput& input, bool scripted) {
    auto handler = handlers_.find(input.kind);
    std::optional<std::string> refused = handler == handlers_.end()
                                             ? std::optional<std::string>("no " + input.kind + " is possible here")
                                             : handler->second(input);
    if (!refused) {
        recorded_.push_back(input);
        return;
    }
    if (scripted) Fail("step " + std::to_string(input.step) + ": " + Describe(input) + ": " + *refused);
}

void PlayInputs::LevelEnded(LevelEnd end) {
    if (end_ || !built_) return;
    if (replaying_ && nextScripted_ < script_.size()) {
        Fail("the level ended at step " + std::to_string(step_) + " with " +
             std::to_string(script_.size() - nextScripted_) + " inputs not played");
        return;
    }
    end_ = std::move(end);
    if (onEnd_) onEnd_(*end_);
}

void PlayInputs::Fail(std::string reason) {
    if (!failure_.empty()) return;
    failure_ = std::move(reason);
    if (onFailure_) onFailure_(failure_);
}

void PlayInputs::TraceStep() {
    if (!boardHash_) return;
    std::string hash = boardHash_();
    if (trace_.empty() || trace_.back().second != hash) trace_.emplace_back(step_, std::move(hash));
}

} // namespace Zephrane::Scripts::LevelHandle
