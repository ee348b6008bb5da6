/*
 * Handles the out-of-moves offer in two steps: a button only asks for an answer through
 * PlayInputs, and the handlers registered from Start apply it later. Buying takes the coins first
 * and then joins the same Continue path as a rewarded video. Accepting returns the level to play
 * before the popup hides, while declining ends the level once the hide has finished.
 */
#include "screens/OutOfMoves.h"

#include "board/PlayInputs.h"
#include "engine/ComponentRegistry.h"
#include "level/GUICounter.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/ScoreReports.h"

namespace Zephrane::Scripts::Popups {

thread_local engine::Ref<OutOfMoves> OutOfMoves::popup;

BW_REGISTER_COMPONENT(OutOfMoves, "OutOfMoves") {
    r.Base<Popup>();
    r.Field("coinsPriceGUI", &OutOfMoves::coinsPriceGUI);
    r.Operation("BuyContinue", &OutOfMoves::BuyContinue);
    r.Operation("Continue", &OutOfMoves::Continue);
    r.Operation("OnRewarded", &OutOfMoves::OnRewarded);
    r.Operation("CancelContinue", &OutOfMoves::CancelContinue);
}

// The price is known before the first frame, so a quick tap buys at the right price.
void OutOfMoves::Awake() {
    Popup::Awake();
    gameSettings = Settings();
}

void OutOfMoves::Start() {
    popup = ref<OutOfMoves>();
    TakeAnswerInputs();
    if (GUICounter* price = coinsPriceGUI.get()) price->SetValue(gameSettings.continuePrice);
}

void OutOfMoves::BuyContinue() {
    if (hiding()) return;
    GameManager* game = GameManager::Instance();
    // A refused purchase leaves the offer open, with nothing reported and no moves asked for.
    if (!game || !game->Purchasing(gameSettings.continuePrice)) return;
    // The change is negative because coins are spent: a price of 10 is reported as -10. It must be
    // pending before postScoresLevels sends the report.
    ScoreReports::SetPending(world(), -gameSettings.continuePrice, "Out_of_Moves");
    postScoresLevels();
    Continue();
}

void OutOfMoves::postScoresLevels() { signatureForScore = ScoreReports::Send(world()); }

void OutOfMoves::Continue() {
    if (hiding()) return;
    LevelHandle::PlayInput input;
    input.kind = "continue";
    LevelHandle::PlayInputs::Of(world()).Ask(std::move(input));
}

// The offer's two answers, as the step after the press (or a replay) applies them.
void OutOfMoves::TakeAnswerInputs() {
    // The handlers hold a Ref rather than a raw pointer, since they may be called after this popup
    // has been destroyed; open tests the Ref first.
    const engine::Ref<OutOfMoves> self = ref<OutOfMoves>();
    // Returns nothing when the answer may be applied and a reason when it may not. The test runs
    // when the answer is applied, so a second answer asked for before the first took effect is
    // refused once the first has started the hide.
    auto open = [self]() -> std::optional<std::string> {
        if (!self || !self->gameObject().activeInHierarchy() || self->hiding()) return "no continue is on offer";
        return std::nullopt;
    };
    auto& inputs = LevelHandle::PlayInputs::Of(world());
    inputs.Handle("continue", [self, open](const LevelHandle::PlayInput&) {
        auto closed = open();
        if (!closed) self->ApplyContinue();
        return closed;
    });
    inputs.Handle("decline", [self, open](const LevelHandle::PlayInput&) {
        auto closed = open();
        if (!closed) self->ApplyDecline();
        return closed;
    });
}

void OutOfMoves::ApplyContinue() {
    if (auto* level = LevelHandle::LevelManager::Instance()) {
        // The extra moves add to what is left: 0 left and a movesContinue of 5 gives 5. They go in
        // before the state returns to Playing, so play resumes with the new count in place.
        level->SetMoves(level->MovesLeft() + gameSettings.movesContinue);
        level->SetGameState(LevelHandle::GameState::Playing);
    }
    Hide();
}

void OutOfMoves::OnRewarded() { Continue(); }

void OutOfMoves::CancelContinue() {
    if (hiding()) return;
    LevelHandle::PlayInput input;
    input.kind = "decline";
    LevelHandle::PlayInputs::Of(world()).Ask(std::move(input));
}

void OutOfMoves::ApplyDecline() {
    // GameOver waits for the end of the hide, so whatever that state starts does not overlap this
    // popup. The callback has to be added before Hide is called.
    OnHide += [] {
        if (auto* level = LevelHandle::LevelManager::Instance()) level->SetGameState(LevelHandle::GameState::GameOver);
    };
    Hide();
}

// Replaces the base behaviour of clicking backButton, so the back key declines even when no button
// is set.
void OutOfMoves::BackButton() { CancelContinue(); }

} // namespace Zephrane::Scripts::Popups
