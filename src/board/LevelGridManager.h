#pragma once
// The paged level grid, a home screen that shows levelsOnScreen levels a page
// instead of the scrolling map.
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Zephrane::Scripts::LevelHandle {

class LevelGridObject;

class LevelGridManager : public engine::Component {
public:
    int32_t levelsOnScreen = 20;
    int32_t screen = 0; // the page shown
    int32_t count = 0;  // level files in "Levels"
    std::vector<engine::Ref<LevelGridObject>> buttons;
    engine::Ref<engine::GameObject> prevArrow;
    engine::Ref<engine::GameObject> nextArrow;

    void Start() override;
    void Next();
    void Prev();
    void ShowPage();

    // The page holding the last level: with an exact multiple of the page size
    // there is no empty page after it.
    int LastPage() const { return levelsOnScreen > 0 && count > 0 ? (count - 1) / levelsOnScreen : 0; }
    int FirstLevelOnPage() const { return screen * levelsOnScreen + 1; }
    int LastLevelOnPage() const;
    bool ShowsPrev() const { return screen != 0; }
    bool ShowsNext() const { return screen < LastPage(); }
    // The newest level the player may open: the first one without stars.
    int LastOpenLevel() const;
    int StarsOf(int level) const;
};

} // namespace Zephrane::Scripts::LevelHandle
