/*
 * Lets the player pick a booster before a level or arm one under the board, with the owned count
 * kept in the preferences. SpendBoost only toggles the pick, while SpendBoostGame takes a unit off
 * the count as it arms and returns it on a second tap. The hook installed in Awake leads to
 * ProceedBoost, which starts the effect and releases the selected button. Changes of count, lock
 * or selection end in Refresh, which redraws the marks and fires the count events.
 */
#include "screens/BoostButton.h"

#include <algorithm>

#include "board/Item.h"
#include "board/PlayInputs.h"
#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "level/BoostSettings.h"
#include "level/BoosterInputs.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "leveldata/MapProgress.h"
#include "platform/Preferences.h"
#include "screens/BoostEffects.h"
#include "screens/BoostShop.h"
#include "screens/PopupManager.h"

namespace Zephrane::Scripts::Boosts {

using LevelHandle::BoosterInputs;
using LevelHandle::LevelManager;

namespace {
// Takes a booster name or a whole number from 0 to 7. An unknown name or a number outside that
// range leaves boostType untouched and returns the message.
engine::FieldError ReadBoostType(BoostButton& button, const engine::Json& j, engine::FieldContext&) {
    if (j.is_string())
        if (auto type = BoostTypeFromName(j.get<std::string>())) {
            button.boostType = *type;
            return {};
        }
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= 7) {
        button.boostType = static_cast<BoostType>(j.get<int>());
        return {};
    }
    return std::string("expected a booster name");
}
} // namespace

BW_REGISTER_COMPONENT(BoostButton, "BoostButton") {
    r.Field("boostType", &ReadBoostType);
    r.Field("guiCounter", &BoostButton::guiCounter);
    r.Field("icon", &BoostButton::icon);
    r.Field("lockObject", &BoostButton::lockObject);
    r.Field("selectedMark", &BoostButton::selectedMark);
    r.Field("plusObject", &BoostButton::plusObject);
    r.Field("countBadge", &BoostButton::countBadge);
    r.Field("OnZeroCount", &BoostButton::OnZeroCount);
    r.Field("OnMoreThanZeroCount", &BoostButton::OnMoreThanZeroCount);
    r.Field("OnSelected", &BoostButton::OnSelected);
    r.Field("OnUnSelected", &BoostButton::OnUnSelected);
    r.Operation("SpendBoost", &BoostButton::SpendBoost);
    r.Operation("SpendBoostGame", &BoostButton::SpendBoostGame);
    r.Operation("UpdateCount", &BoostButton::UpdateCount);
}

void BoostButton::Awake() {
    if (auto settings = BoostSettings::Load(world().content())) {
        if (const BoostParameters* entry = settings->Find(boostType)) parameters = *entry;
    } else {
        engine::Log::Error(settings.error());
    }
    // The button's own type overrides the entry's, and an empty name falls back to the type's
    // name, so OpenBoostShop has both to pass on even when the settings failed to load or have no
    // entry.
    parameters.boostType = boostType;
    if (parameters.name.empty()) parameters.name = BoostTypeName(boostType);
    // The level hands the next tapped piece to the armed booster.
    LevelManager::proceedBoost = [](int type, Items::Item* item) {
        // The hook is static and captures no button, so it still works after the button that
        // installed it is destroyed. Each Awake installs the same function again.
        ProceedBoost(engine::World::Current(), static_cast<BoostType>(type), item);
    };
    // A level equal to openLevel already counts as open.
    if (UnlockingLevel(world()) < parameters.openLevel) Lock();
}

void BoostButton::OnEnable() { UpdateCount(); }

// Leaving or restarting the level with a unit armed and unused gives it back.
void BoostButton::OnDestroy() { GiveBackArmed(); }

int BoostButton::UnlockingLevel(engine::World& world) {
    if (const auto* level = LevelManager::Instance()) return level->levelNum;
    return MapScripts::MapProgress::Of(world).CurrentLevel();
}

// --- lock and count

void BoostButton::Lock() {
    // Set before Refresh, which reads it to hide both the badge and the plus.
    locked_ = true;
    if (lockObject) lockObject->SetActive(true);
    if (auto* button = GetComponent<engine::Button>()) button->interactable = false;
    if (icon) icon->SetActive(false);
    Refresh();
}

void BoostButton::Unlock() {
    const auto* level = LevelManager::Instance();
    // Opens only inside a level that has reached openLevel; without a LevelManager the call does
    // nothing, as the map's level is not consulted here.
    if (!level || level->levelNum < parameters.openLevel) return;
    locked_ = false;
    if (auto* button = GetComponent<engine::Button>()) button->interactable = true;
    if (lockObject) lockObject->SetActive(false);
    if (icon) icon->SetActive(true);
    Refresh();
}

bool BoostButton::pressable() const {
    const auto* button = GetComponent<engine::Button>();
    // An object without a Button component counts as pressable as long as it is not locked.
    return !locked_ && (!button || button->interactable);
}

void BoostButton::UpdateCount() {
    auto* prefs = world().Service<platform::Preferences>();
    // The type's name is the storage key, so buttons of one type share a stored count, but each
    // shows its own copy until it reads again. Without a preferences service the count is 0.
    count_ = prefs ? prefs->GetInt(BoostTypeName(boostType), 0) : 0;
    Refresh();
}

void BoostButton::SetCount(int value) {
    // Negative values are stored as 0.
    count_ = std::max(0, value);
    if (auto* prefs = world().Service<platform::Preferences>()) {
        prefs->SetInt(BoostTypeName(boostType), count_);
        prefs->Save();
    }
    Refresh();
}

void BoostButton::Refresh() {
    // One of the two events fires on each refresh, not just when the count crosses zero, so
    // listeners must put up with repeats.
    if (count_ < 1) OnZeroCount.Invoke();
    else OnMoreThanZeroCount.Invoke();
    if (guiCounter) guiCounter->text = std::to_string(count_);
    if (countBadge) countBadge->SetActive(count_ >= 1 && !locked_);
    if (plusObject) plusObject->SetActive(count_ < 1 && !locked_);
    if (selectedMark) selectedMark->SetActive(selected);
}

// --- the level-start popup: picked now, taken when the level starts

void BoostButton::SpendBoost() {
    if (!pressable()) return;
    // Tested before the count, so a second tap drops the pick. Picking leaves the count alone.
    if (selected) {
        selected = false;
        Refresh();
        OnUnSelected.Invoke();
    } else if (count_ > 0) {
        Select();
    } else {
        OpenBoostShop();
    }
}

void BoostButton::Select() {
    selected = true;
    Refresh();
    OnSelected.Invoke();
}

// --- under the board: armed for the next tap

void BoostButton::SpendBoostGame() {
    if (locked_) return;
    // A second tap disarms and returns the unit taken on arming: with 3 owned, arming stores 2 and
    // this stores 3 again.
    if (selected) {
        SetCount(count_ + 1);
        Unselect();
        return;
    }
    if (count_ < 1) {
        OpenBoostShop();
        return;
    }
    // Both flags are set before SetCount, whose Refresh then already shows the mark. armedInGame_
    // records that a unit has left the stored count and may have to be returned.
    selected = true;
    armedInGame_ = true;
    SetCount(count_ - 1);
    OnSelected.Invoke();
    // The recolouring needs no piece: it is a booster input of its own at the next step.
    if (boostType == BoostType::Random) return LevelHandle::PlayInputs::Of(world()).Ask(BoosterInputs::Shuffle());
    if (auto* game = GameManager::Instance()) game->boostTypesGame.push_back(static_cast<int>(boostType));
}

// Clears the game's whole booster lists, not just this button's entry. It does not return the
// unit: SpendBoostGame and GiveBackArmed add it back before calling, and ProceedBoost does not
// because the unit is used up.
void BoostButton::Unselect() {
    selected = false;
    armedInGame_ = false;
    if (auto* game = GameManager::Instance()) {
        game->boostTypes.clear();
        game->boostTypesGame.clear();
    }
    Refresh();
    OnUnSelected.Invoke();
}

void BoostButton::GiveBackArmed() {
    // A pick from SpendBoost sets selected alone and took no unit, so returning one for it would
    // hand out a free booster. Unselect clears both flags, so a repeated call adds nothing.
    if (!selected || !armedInGame_) return;
    SetCount(count_ + 1);
    Unselect();
}

void BoostButton::OpenBoostShop() {
    auto* popups = Popups::PopupManager::Instance();
    if (!popups) return;
    // The popup's callback holds a Ref and tests it, so a button destroyed while the shop is up is
    // not touched. The count is reread from the preferences when the callback runs.
    const engine::Ref<BoostButton> self = ref<BoostButton>();
    auto* shop = dynamic_cast<Popups::BoostShop*>(popups->Show("boostShop", [self] {
        if (self) self->UpdateCount();
    }));
    if (shop) shop->SetBoost(parameters, icon.get());
}

// --- the armed booster at work

BoostButton* BoostButton::FirstSelected(engine::World& world) {
    for (BoostButton* button : world.FindObjectsOfType<BoostButton>())
        if (button->selected) return button;
    return nullptr;
}

// The hook passes no button, so the one to release is looked up afterwards by its selected flag.
void BoostButton::ProceedBoost(engine::World& world, BoostType type, Items::Item* item) {
    switch (type) {
        case BoostType::Hammer:
            if (item) BoostEffects::Hammer(world, *item);
            break;
        case BoostType::Torpedo:
            if (item) BoostEffects::Torpedo(world, *item);
            break;
        case BoostType::Pot:
            if (item) BoostEffects::Pot(world, *item);
            break;
        case BoostType::Random: BoostEffects::Shuffle(world); break;
        default: break;
    }
    if (BoostButton* used = FirstSelected(world)) {
        used->armedInGame_ = false; // spent: nothing to give back
        used->Unselect();
    }
}

void BoostButton::BoostAnimationFinished(BoostType type, Items::Item* item) {
    if (type == BoostType::Hammer && item) BoostEffects::FinishHammer(*item);
}

} // namespace Zephrane::Scripts::Boosts
