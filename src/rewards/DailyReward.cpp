/*
 * Marks each calendar tile as passed, current or ahead from the stored "LatestDay", and pays the
 * current tile's coins when the player confirms. Opening the popup needs a signed-in player and,
 * where there is a server clock, its date; CheckDaily then sets currentDay, which Ok later claims.
 * The amount comes from the tile's own text, so the description, the payout and the report agree.
 */
#include "rewards/DailyReward.h"

#include "backend/BackendSettings.h"
#include "backend/PendingScoreReport.h"
#include "clock/ServerTime.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "level/GUICounter.h"
#include "level/GameManager.h"
#include "platform/Preferences.h"

namespace Zephrane::Scripts::GameGUI {

BW_REGISTER_COMPONENT(DailyReward, "DailyReward") {
    r.Base<Popups::Popup>();
    r.Field("days", &DailyReward::days);
    r.Field("description", &DailyReward::description);
    r.Operation("CheckDaily", &DailyReward::CheckDaily);
    r.Operation("Ok", &DailyReward::Ok);
}

// Signed in means "signin" is 1: a player who signed out has it at 0.
void DailyReward::ShowBeforeAnimation() {
    auto* prefs = world().Service<platform::Preferences>();
    if (!prefs || prefs->GetInt("signin", 0) != 1) {
        Hide();
        return;
    }
    auto* clock = ServerTime::THIS();
    if (!clock || clock->dateReceived) CheckDaily(); // no clock on this screen: no date will come
    else
        waitForServerDate_ = ServerTime::OnDateReceived.Subscribe([this] {
            waitForServerDate_.Detach();
            CheckDaily();
        });
    // Fills the description at once, even while the date is awaited; CheckDaily writes it again
    // for the tile it picks.
    if (currentDay < static_cast<int>(days.size()) && days[currentDay])
        if (auto amount = days[currentDay]->Amount()) ShowDescription(amount.value());
}

void DailyReward::OnDisable() { waitForServerDate_.Detach(); }

void DailyReward::ShowDescription(int amount) {
    if (engine::Text* text = description.get()) text->text = "You got " + std::to_string(amount) + " coins";
}

void DailyReward::CheckDaily() {
    auto* prefs = world().Service<platform::Preferences>();
    // Days count from 0, and -1 means none claimed. A stored 2 ticks tiles 0 to 2, makes tile 3
    // current and leaves 4 to 6 ahead; a stored 6 becomes -1, so tile 0 is current again.
    int latest = prefs ? prefs->GetInt("LatestDay", -1) : -1;
    if (latest == 6) latest = -1; // a new week
    for (int i = 0; i < static_cast<int>(days.size()); ++i) {
        DayReward* tile = days[i].get();
        if (!tile) continue;
        if (i <= latest) tile->SetPassedDay();
        else if (i == latest + 1) {
            tile->SetCurrentDay();
            currentDay = latest + 1;
        } else tile->SetDayAhead();
    }
    if (currentDay < static_cast<int>(days.size()) && days[currentDay])
        if (auto amount = days[currentDay]->Amount()) ShowDescription(amount.value());
}

// The claim: the day is stored before the coins are given, so a crash between
// the two cannot pay the same day twice.
void DailyReward::Ok() {
    // The hiding() test stops a second press from claiming again while the popup closes.
    if (hiding() || currentDay >= static_cast<int>(days.size()) || !days[currentDay]) return;
    auto amount = days[currentDay]->Amount();
    // A tile without a readable amount claims nothing: the day stays unclaimed and the popup open.
    if (!amount) return engine::Log::Error(amount.error());
    auto* prefs = world().Service<platform::Preferences>();
    auto* clock = ServerTime::THIS();
    if (!prefs || !clock) return;
    prefs->SetInt("LatestDay", currentDay);
    prefs->SetString("DateReward", clock->serverTime.Text());
    prefs->Save();
    if (GameManager* game = GameManager::Instance(); game && game->coins) game->coins->IncrementValue(amount.value());
    // Send is given no amount or type, so both have to be set before it.
    PendingScoreReport::Set(world(), amount.value(), kReportType);
    signatureForScore = PendingScoreReport::Send(world(), BackendSettings::Load(world()).basePath);
    ShowDescription(amount.value());
    Hide();
}

} // namespace Zephrane::Scripts::GameGUI
