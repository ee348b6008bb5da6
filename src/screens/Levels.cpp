/*
 * Sends out level picks and arrivals in a fixed order: an enabled game manager is called directly,
 * then the event's listeners are told. When no manager is listening, the events still go out.
 */
#include "screens/Levels.h"

#include "engine/EventSystem.h"
#include "engine/World.h"
#include "level/GameManager.h"
#include "level/PopupRequests.h"

namespace Zephrane::MapScripts {

engine::WorldEvent<const LevelReachedEventArgs&> Levels::LevelSelected;
engine::WorldEvent<const LevelReachedEventArgs&> Levels::LevelReached;

namespace {
// The game manager listens to the map while it is enabled.
::GameManager* ListeningGameManager() {
    auto* game = ::GameManager::Instance();
    return game && game->isActiveAndEnabled() ? game : nullptr;
}
} // namespace

void Levels::Select(int32_t number) {
    if (auto* game = ListeningGameManager()) {
        auto* popups = Zephrane::Scripts::Popups::PopupRequests::Current();
        // Read before OnLevelClicked, so it tells how things stood before the manager reacted.
        // Having no PopupRequests counts as no popup open.
        const bool popupOpen = popups && popups->IsAnyPopupOpen();
        auto& world = game->world();
        game->OnLevelClicked(number, world.System<engine::EventSystem>().IsPointerOverGameObject(), popupOpen);
    }
    LevelSelected.Invoke(LevelReachedEventArgs{number});
}

void Levels::Arrive(const engine::WorldEvent<>& onReached, int32_t lastReachedLevel) {
    // The manager is given the number, while onReached carries none, so its listeners have to ask
    // for it themselves.
    if (auto* game = ListeningGameManager()) game->OnLevelReached(lastReachedLevel);
    onReached.Invoke();
}

} // namespace Zephrane::MapScripts
