/*
 * Shows what the grid knows about one level and announces a tap on it. Show stores the number and
 * lock that Open later relies on.
 */
#include "board/LevelGridObject.h"

#include "engine/ComponentRegistry.h"
#include "engine/Text.h"

namespace Zephrane::Scripts::LevelHandle {

engine::WorldEvent<int> LevelGridObject::OnLevelSelected;

void LevelGridObject::Show(int levelNumber, int starCount, bool isLocked) {
    number = levelNumber;
    stars = starCount;
    locked = isLocked;
    // The grid switches surplus buttons off on a short page, so a reused one must come back on.
    gameObject().SetActive(true);
    for (auto* text : gameObject().GetComponentsInChildren<engine::Text>(true)) text->text = std::to_string(number);
    // Two stars light Star1 and Star2 and turn Star3 off; a child that is not there is skipped.
    for (int s = 1; s <= 3; ++s)
        if (auto* star = transform().Find("Star" + std::to_string(s))) star->gameObject().SetActive(s <= stars);
    if (auto* lock = transform().Find("Lock")) lock->gameObject().SetActive(locked);
}

void LevelGridObject::Open() {
    if (!locked) OnLevelSelected.Invoke(number);
}

BW_REGISTER_COMPONENT(LevelGridObject, "LevelGridObject") { r.Operation("Open", &LevelGridObject::Open); }

} // namespace Zephrane::Scripts::LevelHandle
