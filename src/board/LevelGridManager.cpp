/*
 * Pages through the level files, handing consecutive level numbers to a fixed set of buttons.
 * Start counts the files first, because page limits and arrows are worked out from that count;
 * Next and Prev then move the page and redraw it.
 */
#include "board/LevelGridManager.h"

#include <algorithm>

#include "board/LevelGridObject.h"
#include "engine/ComponentRegistry.h"
#include "engine/World.h"
#include "leveldata/MapProgress.h"

namespace Zephrane::Scripts::LevelHandle {

void LevelGridManager::Start() {
    count = world().content().CountFiles("Levels");
    ShowPage();
}

// With 45 levels and 20 a page, screen 2 would run to 60 but stops at 45, so it shows 41 to 45.
int LevelGridManager::LastLevelOnPage() const { return std::min((screen + 1) * levelsOnScreen, count); }

// The grid reads the same stored progress as the map.
int LevelGridManager::StarsOf(int level) const {
    return MapScripts::MapProgress::Of(world()).LoadLevelStarsCount(level);
}

int LevelGridManager::LastOpenLevel() const { return MapScripts::MapProgress::Of(world()).GetLastLevel(); }

void LevelGridManager::Next() {
    // Clamping makes a press on the last page redraw that same page.
    screen = std::clamp(screen + 1, 0, LastPage());
    ShowPage();
}

void LevelGridManager::Prev() {
    screen = std::clamp(screen - 1, 0, LastPage());
    ShowPage();
}

void LevelGridManager::ShowPage() {
    const int lastOpen = LastOpenLevel();
    std::size_t b = 0;
    // Level and button advance together, so an empty button slot still uses up its level number.
    for (int level = FirstLevelOnPage(); level <= LastLevelOnPage() && b < buttons.size(); ++level, ++b)
        if (auto* button = buttons[b].get()) button->Show(level, StarsOf(level), level > lastOpen);
    // b carries on from the loop above: 5 levels on 20 buttons leave 5 to 19 to hide.
    for (; b < buttons.size(); ++b)
        if (auto* button = buttons[b].get()) button->gameObject().SetActive(false);
    if (prevArrow) prevArrow->SetActive(ShowsPrev());
    if (nextArrow) nextArrow->SetActive(ShowsNext());
}

BW_REGISTER_COMPONENT(LevelGridManager, "LevelGridManager") {
    r.Field("levelsOnScreen", &LevelGridManager::levelsOnScreen);
    r.Field("buttons", &LevelGridManager::buttons);
    r.Field("prevArrow", &LevelGridManager::prevArrow);
    r.Field("nextArrow", &LevelGridManager::nextArrow);
    r.Operation("Next", &LevelGridManager::Next);
    r.Operation("Prev", &LevelGridManager::Prev);
}

} // namespace Zephrane::Scripts::LevelHandle
