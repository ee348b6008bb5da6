/*
 * Runs the hand-over in a coroutine started before the show animation, changes the game state
 * before calling Hide, and still hides when there is no level manager.
 */
#include "screens/PreComplete.h"

#include "engine/ComponentRegistry.h"
#include "level/LevelManager.h"

namespace Zephrane::Scripts::Popups {

BW_REGISTER_COMPONENT(PreComplete, "PreComplete") { r.Base<Popup>(); }

void PreComplete::ShowBeforeAnimation() { StartCoroutine(StartWinAnimation()); }

engine::Routine PreComplete::StartWinAnimation() {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    if (auto* level = LevelHandle::LevelManager::Instance())
        level->SetGameState(LevelHandle::GameState::PreWinAnimation);
    Hide();
}

} // namespace Zephrane::Scripts::Popups
