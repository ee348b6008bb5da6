// The paged level grid: which levels a page shows, the arrows, locks and stars.
#include <gtest/gtest.h>

#include "board/LevelGridManager.h"
#include "board/LevelGridObject.h"
#include "engine/Harness.h"
#include "platform/fake/FakePreferences.h"

namespace {

using namespace Zephrane::Scripts::LevelHandle;

// Each test builds a world with twenty level buttons and fake preferences, calls the grid
// manager's paging methods directly, and reads the buttons straight afterwards without stepping
// the world. The constructor provides the preferences before it adds the manager, then fills the
// manager's button list, and sets the level count last. A button's position in that list decides
// which level it shows, so button i stands for the level i places after the first on the page.
struct Grid {
    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    LevelGridManager* grid = nullptr;
    std::vector<LevelGridObject*> buttons;

    explicit Grid(int levels) {
        harness.world().ProvideService<platform::Preferences>(prefs);
        grid = &harness.world().CreateGameObject("Grid").AddComponent<LevelGridManager>();
        for (int i = 0; i < 20; ++i) {
            auto& b = harness.world().CreateGameObject("Button").AddComponent<LevelGridObject>();
            harness.world().CreateGameObject("Lock", &b.gameObject());
            buttons.push_back(&b);
            grid->buttons.push_back(b.ref<LevelGridObject>());
        }
        grid->count = levels;
    }
};

// Pages count from 0 while levels count from 1, and both ends are inclusive: page 2 of 45 levels
// runs from 41 to 45.
struct PageCase {
    int levels, page, first, last;
    bool prev, next;
};

class GridPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(GridPages, ShowsTheLevelsOfThePageAndTheRightArrows) {
    const auto& c = GetParam();
    Grid g(c.levels);
    for (int i = 0; i < c.page + 3; ++i) g.grid->Next(); // stepping past the end stays on the last page
    // The start value is read once, so this makes exactly screen minus page calls. With 45 levels
    // and page 0, the three Next calls end on screen 2 and two Prev calls come back.
    for (int i = g.grid->screen; i > c.page; --i) g.grid->Prev();
    EXPECT_EQ(g.grid->screen, c.page);
    EXPECT_EQ(g.grid->FirstLevelOnPage(), c.first);
    EXPECT_EQ(g.grid->LastLevelOnPage(), c.last);
    EXPECT_EQ(g.grid->ShowsPrev(), c.prev);
    EXPECT_EQ(g.grid->ShowsNext(), c.next);
    // For levels 41 to 45 this gives 5, so buttons 0 to 4 must be active and 5 to 19 inactive.
    const int shown = c.last - c.first + 1;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(g.buttons[static_cast<std::size_t>(i)]->gameObject().activeSelf(), i < shown);
}

// The cases cover a partly filled last page, a last page that is exactly full (40 levels make two
// pages, not an empty third) and a single page with no arrows.
INSTANTIATE_TEST_SUITE_P(Board, GridPages,
                         ::testing::Values(PageCase{45, 0, 1, 20, false, true}, PageCase{45, 2, 41, 45, true, false},
                                           PageCase{40, 1, 21, 40, true, false}, PageCase{12, 0, 1, 12, false, false}));

TEST(GridButtons, LockLevelsPastTheFirstWithoutStars) {
    Grid g(30);
    g.prefs->SetInt("Level.001.StarsCount", 3);
    g.prefs->SetInt("Level.002.StarsCount", 1);
    // The stars are written first because the page is what carries them to the buttons. Levels 1
    // and 2 have stars, so level 3, at index 2, is the last open one.
    g.grid->ShowPage();
    EXPECT_EQ(g.grid->LastOpenLevel(), 3);
    EXPECT_FALSE(g.buttons[2]->locked);
    EXPECT_TRUE(g.buttons[3]->locked);
    EXPECT_EQ(g.buttons[0]->stars, 3);
    // Zero is no level number, so it still reads as "nothing opened" after the locked button is
    // tried.
    int opened = 0;
    auto sub = LevelGridObject::OnLevelSelected.Subscribe([&](int n) { opened = n; });
    g.buttons[3]->Open();
    EXPECT_EQ(opened, 0) << "a locked level does not open";
    g.buttons[2]->Open();
    EXPECT_EQ(opened, 3);
}

} // namespace
