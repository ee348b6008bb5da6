/*
 * Keeps the booster buttons exclusive by locking the others while one is selected. Awake fills the
 * button list, OnEnable ties each button's two notices to Selected and UnSelected, and level state
 * changes reach the buttons through CheckGameState.
 */
#include "screens/BoostPanel.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "level/LevelManager.h"
#include "screens/BoostButton.h"

namespace Zephrane::Scripts::Boosts {

using LevelHandle::GameState;
using LevelHandle::LevelManager;

BW_REGISTER_COMPONENT(BoostPanel, "BoostPanel") {
    r.Field("buttons", &BoostPanel::buttons);
    r.Operation("Selected", &BoostPanel::Selected);
    r.Operation("UnSelected", &BoostPanel::UnSelected);
}

void BoostPanel::Awake() {
    // A list that already has entries is kept as it is, so the search only fills an empty one.
    if (buttons.empty())
        for (BoostButton* button : gameObject().GetComponentsInChildren<BoostButton>(true))
            buttons.push_back(button->ref<BoostButton>());
}

void BoostPanel::OnEnable() {
    for (auto& button : buttons) {
        if (!button) continue;
        button->OnSelected.AddListener(*this, [this] { Selected(); });
        button->OnUnSelected.AddListener(*this, [this] { UnSelected(); });
    }
    LevelManager::OnGamestateChanged.Subscribe(*this, [this](GameState state) { CheckGameState(state); });
}

// A won or lost level keeps no armed booster: its unit goes back.
void BoostPanel::CheckGameState(GameState state) {
    if (state != GameState::PreWin && state != GameState::GameOver) return;
    for (auto& button : buttons)
        if (button) button->GiveBackArmed();
}

void BoostPanel::Selected() {
    // The armed button must be marked selected before this runs, since that flag alone spares it.
    // With A selected out of A, B and C, B and C are locked.
    for (auto& button : buttons)
        if (button && !button->selected) button->Lock();
}

void BoostPanel::UnSelected() {
    for (auto& button : buttons)
        if (button) button->Unlock();
}

} // namespace Zephrane::Scripts::Boosts
