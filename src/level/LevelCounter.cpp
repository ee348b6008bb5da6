/*
 * Keeps a label showing the prefix and the level number by asking for the number on each update
 * and rewriting the text when it has changed.
 */
#include "level/LevelCounter.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "level/LevelManager.h"
#include "leveldata/MapProgress.h"

namespace Zephrane::Scripts::GameGUI {

void LevelCounter::Awake() {
    if (!label)
        if (auto* own = GetComponent<engine::Text>()) label = own->ref<engine::Text>();
}

void LevelCounter::OnEnable() {
    // No level has this number, so the text is written again whenever the object is enabled.
    shown_ = -1;
    Refresh();
}

// The level manager settles its number while the screen starts (a restart, a test level).
void LevelCounter::Update() { Refresh(); }

int LevelCounter::LevelNumber() const {
    // A level manager exists while a level is on screen; its number wins over the map's stored
    // one.
    if (const auto* manager = world().Instance<LevelHandle::LevelManager>()) return manager->levelNum;
    return MapScripts::MapProgress::Of(world()).CurrentLevel();
}

void LevelCounter::Refresh() {
    const int number = LevelNumber();
    if (number == shown_) return;
    shown_ = number;
    if (engine::Text* text = label.get()) text->text = prefix + std::to_string(number);
}

BW_REGISTER_COMPONENT(LevelCounter, "LevelCounter") {
    r.Field("label", &LevelCounter::label);
    r.Field("prefix", &LevelCounter::prefix);
}

} // namespace Zephrane::Scripts::GameGUI
