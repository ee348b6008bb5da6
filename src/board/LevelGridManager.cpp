#include "board/LevelGridManager.h"

#include <algorithm>
#include <cstdio>

#include "board/LevelGridObject.h"
#include "engine/ComponentRegistry.h"
#include "engine/World.h"
#include "platform/Preferences.h"

namespace Zephrane::Scripts::LevelHandle {

namespace {
// The progress store's key: the number with at least three digits.
std::string StarsKey(int level) {
    char key[48];
    std::snprintf(key, sizeof key, "Level.%03d.StarsCount", level);
    return key;
}
} // namespace

void LevelGridManager::Start() {
    count = world().content().CountFiles("Levels");
    ShowPage();
}

int LevelGridManager::LastLevelOnPage() const { return std::min((screen + 1) * levelsOnScreen, count); }

int LevelGridManager::StarsOf(int level) const {
    if (level == 0) return 1;
    auto* prefs = world().Service<platform::Preferences>();
    return prefs ? prefs->GetInt(StarsKey(level), 0) : 0;
}

int LevelGridManager::LastOpenLevel() const {
    int n = 1;
    while (StarsOf(n) > 0) ++n;
    return n;
}

void LevelGridManager::Next() {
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
    for (int level = FirstLevelOnPage(); level <= LastLevelOnPage() && b < buttons.size(); ++level, ++b)
        if (auto* button = buttons[b].get()) button->Show(level, StarsOf(level), level > lastOpen);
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
