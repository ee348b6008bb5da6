/*
 * Fills in the level-start popup and turns the chosen boosters into pieces for the coming level.
 * ShowBeforeAnimation sets the level number and asks for the play ticket. StartLevel collects the
 * selected booster buttons, lowers the owned counts, queues the pieces on the game manager and
 * then leaves through Popup's deferred scene change.
 */
#include "screens/PlayMenu.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "engine/ComponentRegistry.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PlayTicketHold.h"
#include "leveldata/MapProgress.h"
#include "platform/Preferences.h"
#include "screens/BoostButton.h"
#include "screens/PopupManager.h"

namespace Zephrane::Scripts::Popups {

namespace {
// A booster type's name is also the preference that keeps how many the player owns.
std::string BoostKey(int32_t type) {
    // None is the upper bound of the valid types. A number outside the range gives an empty key,
    // which StartLevel takes as having no count to lower.
    if (type < 0 || type >= static_cast<int32_t>(Boosts::BoostType::None)) return {};
    return Boosts::BoostTypeName(static_cast<Boosts::BoostType>(type));
}
} // namespace

BW_REGISTER_COMPONENT(PlayMenu, "PlayMenu") {
    r.Base<Popup>();
    r.Field("levelLabel", &PlayMenu::levelLabel);
    r.Operation("StartLevel", &PlayMenu::StartLevel);
    r.Operation("ShowLeadboard", &PlayMenu::ShowLeadboard);
}

void PlayMenu::ShowBeforeAnimation() {
    engine::Text* label = levelLabel.get();
    if (!label) return;
    const auto* level = LevelHandle::LevelManager::Instance();
    // On a screen with no level running, the number comes from the map progress instead.
    const int number = level ? level->levelNum : MapScripts::MapProgress::Of(world()).CurrentLevel();
    label->text = "Level " + std::to_string(number);
    // The server's ticket for this play, asked for while the player reads the popup.
    LevelHandle::PlayTicketHold::Ask(world(), number);
}

void PlayMenu::StartLevel() {
    // Without this check a second tap during the hide would use up the selected boosters again.
    if (hiding()) return;
    GameManager* game = GameManager::Instance();
    auto* prefs = world().Service<platform::Preferences>();
    for (Boosts::BoostButton* button : gameObject().GetComponentsInChildren<Boosts::BoostButton>(true))
        if (button->selected)
            selectedBoosts.push_back({static_cast<int32_t>(button->boostType), button->parameters.countItems});
    for (const SelectedBoost& boost : selectedBoosts) {
        const std::string key = BoostKey(boost.type);
        // One booster is used per selection, however many pieces it places: owning 3 with
        // countItems at 2 leaves 2 owned and queues the type twice. The count never drops below
        // zero.
        if (prefs && !key.empty()) prefs->SetInt(key, std::max(0, prefs->GetInt(key, 0) - 1));
        if (game)
            for (int i = 0; i < boost.countItems; ++i) game->boostTypes.push_back(boost.type);
    }
    // One save after the loop covers all the changed counts.
    if (prefs && !selectedBoosts.empty()) prefs->Save();
    selectedBoosts.clear();
    // The scene loads only after the hide, so the pieces are already queued on the game manager by
    // then.
    OpenScene("game");
}

// The leaderboard panel comes with the social kit; screens without it show nothing.
void PlayMenu::ShowLeadboard() {
    if (PopupManager* manager = PopupManager::Instance()) manager->Show("leadboard_menu");
}

} // namespace Zephrane::Scripts::Popups
