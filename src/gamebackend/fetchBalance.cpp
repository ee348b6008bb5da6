/*
 * Copies the controller's sat total into the header on every update and passes button presses on
 * to the controller. Start and Update run the same refresh, which asks for the controller's
 * instance anew, so the header stays as it is until one exists. The total is not cached here.
 * OpenLink goes to the system service instead and works without a controller.
 */
#include "gamebackend/fetchBalance.h"

#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "gamebackend/PlayfabGameController.h"
#include "platform/SystemServices.h"

BW_REGISTER_COMPONENT(fetchBalance, "fetchBalance") {
    r.Field("MenuSatValueTxt", &fetchBalance::MenuSatValueTxt);
    r.Field("anim", &fetchBalance::anim);
    r.Field("currencyRate", &fetchBalance::currencyRate);
    r.Operation("RedeemPanel", &fetchBalance::RedeemPanel);
    r.Operation("LuckyPanel", &fetchBalance::LuckyPanel);
    r.Operation("SharePanel", &fetchBalance::SharePanel);
    r.Operation("LeaderboardPanel", &fetchBalance::LeaderboardPanel);
    r.Operation("OpenLink", &fetchBalance::OpenLink);
}

void fetchBalance::Start() { updateHeaderScores(); }
void fetchBalance::Update() { updateHeaderScores(); }

void fetchBalance::updateHeaderScores() {
    const PlayfabGameController* controller = PlayfabGameController::Instance();
    if (!controller) return;
    if (engine::Text* label = MenuSatValueTxt.get()) label->text = std::to_string(controller->Totalsats) + " sats";
    // The present state is compared with the wanted one first, so SetEnabled is not called on
    // every update: a total going from 0 to 5 switches the animation on once, and 5 to 8 touches
    // nothing.
    if (engine::Animator* attention = anim.get(); attention && attention->enabled() != (controller->Totalsats > 0))
        attention->SetEnabled(controller->Totalsats > 0);
}

void fetchBalance::RedeemPanel() {
    if (auto* controller = PlayfabGameController::Instance()) controller->OpenWithdrawPanel();
}
void fetchBalance::LuckyPanel() {
    if (auto* controller = PlayfabGameController::Instance()) controller->OpenLuckyWheelPanel();
}
void fetchBalance::SharePanel() {
    if (auto* controller = PlayfabGameController::Instance()) controller->OpenSharePanel();
}
void fetchBalance::LeaderboardPanel() {
    if (auto* controller = PlayfabGameController::Instance()) controller->OpenLeaderboardPanel();
}
void fetchBalance::OpenLink(const std::string& url) {
    if (auto* system = world().Service<platform::SystemServices>()) system->OpenUrl(url);
}
