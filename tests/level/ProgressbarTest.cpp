// The score bar: its marks sit at their thresholds' share of the bar, it fills
// with the score, and each mark is awarded once, by a star that flies in from
// the tapped piece and lights the mark when it lands, however far one change of
// score jumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "level/GUICounter.h"
#include "level/GUIStar.h"
#include "level/PlayBoard.h"
#include "level/Progressbar.h"

namespace {

using boardtest::TestBoard;
using Zephrane::Scripts::GameGUI::GUIStar;
using Zephrane::Scripts::GameGUI::Progressbar;
using Zephrane::Scripts::LevelHandle::LevelManager;

// Marks are placed from the bar's centre, so their x runs from -300 at the start to 300 at the
// end.
constexpr float kBarWidth = 600;

// A level screen with the bar on its canvas; the flying star is the real template.
class BarScreen {
public:
    // Wires the bar by hand: thresholds first, then three marks each with a lit picture, then the
    // bar that refers to them. Tests can read the placement as soon as this returns.
    explicit BarScreen(std::vector<int32_t> thresholds) {
        auto& w = board.world();
        board.manager().level.stars.values = std::move(thresholds);
        auto& canvas = w.CreateGameObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        auto& barObject = w.CreateGameObject("Bar", &canvas);
        barObject.AddComponent<engine::RectTransform>().sizeDelta = {kBarWidth, 30};
        auto& slider = barObject.AddComponent<engine::Slider>();
        slider.interactable = false;
        for (int i = 0; i < 3; ++i) {
            auto& mark = w.CreateGameObject("Star" + std::to_string(i + 1), &barObject);
            auto& rect = mark.AddComponent<engine::RectTransform>();
            rect.sizeDelta = {50, 50};
            // Every mark begins at the right end, a share of 1, so a first or second mark found
            // elsewhere was moved by the bar.
            rect.anchoredPosition = {kBarWidth / 2, 0};
            auto& lit = w.CreateGameObject("Lit", &mark);
            lit.AddComponent<engine::RectTransform>();
            auto& star = mark.AddComponent<GUIStar>();
            star.star = lit.ref();
            marks.push_back(&star);
        }
        bar = &barObject.AddComponent<Progressbar>();
        bar->slider = slider.ref<engine::Slider>();
        for (GUIStar* m : marks) bar->stars.push_back(m->ref<GUIStar>());
        // Fired last, when the thresholds, the slider and the marks are all there to be read.
        LevelManager::OnLevelLoaded.Invoke();
    }

    // Shifts x from the centre to the left edge, then divides by the width: x = -100 gives (-100 +
    // 300) / 600 = 1/3.
    float MarkShare(int i) const {
        const float x = marks[static_cast<std::size_t>(i)]->GetComponent<engine::RectTransform>()->anchoredPosition.x;
        return (x + kBarWidth / 2) / kBarWidth;
    }
    // Sets the total and does not add to it: Score(120) followed by Score(140) leaves 140.
    void Score(int value) { board.manager().score->SetValue(value); }
    // Looks only at direct children of the root objects, such as the canvas, and counts them by
    // name.
    int FlyingStars() {
        int n = 0;
        for (auto* root : board.world().roots())
            for (auto* t : root->transform().children()) n += t->gameObject().name == "FlyingStar";
        return n;
    }
    std::vector<bool> Lit() const {
        std::vector<bool> out;
        for (GUIStar* m : marks) out.push_back(m->isShown());
        return out;
    }

    // Initialised before the constructor's body runs, which builds everything else in this board's
    // world. The pointers below refer to objects in that world and do not own them.
    TestBoard board{{"0000"}};
    std::vector<GUIStar*> marks;
    Progressbar* bar = nullptr;
};

struct PlacementCase {
    const char* name;
    std::vector<int32_t> thresholds;
    float first, second;
};

class MarkPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(MarkPlacementTest, MarksSitAtTheirThresholdsShareOfTheBar) {
    const auto& c = GetParam();
    BarScreen screen(c.thresholds);
    EXPECT_NEAR(screen.MarkShare(0), c.first, 1e-4);
    EXPECT_NEAR(screen.MarkShare(1), c.second, 1e-4);
    EXPECT_NEAR(screen.MarkShare(2), 1.f, 1e-4) << "the last mark stays at the end";
    EXPECT_EQ(screen.Lit(), (std::vector<bool>{false, false, false}));
    // The slider runs up to the last threshold, so the score itself can be its value.
    EXPECT_FLOAT_EQ(screen.bar->slider->maxValue, static_cast<float>(c.thresholds.back()));
}

// Uneven steps: 50 / 600 = 1/12 and 150 / 600 = 1/4. Close to the top, 1800 and 1900 of 2000 would
// sit at 540 and 570; keeping 50 between marks, with the last at 600, moves them to 500 and 550.
// Close to the start, 3 and 6 become 0 and 50.
INSTANTIATE_TEST_SUITE_P(
    Progressbar, MarkPlacementTest,
    ::testing::Values(PlacementCase{"even_steps", {100, 200, 300}, 1.f / 3, 2.f / 3},
                      PlacementCase{"a_level_file", {1500, 2500, 3500}, 1500.f / 3500, 2500.f / 3500},
                      PlacementCase{"uneven_steps", {50, 150, 600}, 1.f / 12, 1.f / 4},
                      // Marks are 50 wide: close thresholds keep them a width apart.
                      PlacementCase{"close_to_the_top", {1800, 1900, 2000}, 500.f / 600, 550.f / 600},
                      PlacementCase{"close_to_the_start", {10, 20, 2000}, 0.f, 50.f / 600}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Progressbar, TheBarFillsWithTheScore) {
    BarScreen screen({100, 200, 300});
    screen.Score(150);
    EXPECT_FLOAT_EQ(screen.bar->slider->value(), 150);
    EXPECT_FLOAT_EQ(screen.bar->slider->normalizedValue(), 0.5f);
}

TEST(Progressbar, AScoreJumpingPastTwoThresholdsAwardsBothMarksInOneChange) {
    BarScreen screen({100, 200, 300});
    screen.Score(250);
    // Counted before any frame has run: both stars leave within the score change itself.
    EXPECT_EQ(screen.FlyingStars(), 2);
    EXPECT_TRUE(screen.bar->starsAwarded[0]);
    EXPECT_TRUE(screen.bar->starsAwarded[1]);
    EXPECT_FALSE(screen.bar->starsAwarded[2]);
    EXPECT_EQ(screen.Lit(), (std::vector<bool>{false, false, false})) << "a mark lights when its star lands";

    // Just past the landing time. The flying objects last a little longer than that, hence the
    // further second before they are counted as gone.
    screen.board.harness().RunFor(Progressbar::kStarLitSeconds + 0.05f);
    EXPECT_EQ(screen.Lit(), (std::vector<bool>{true, true, false}));
    screen.board.harness().RunFor(1);
    EXPECT_EQ(screen.FlyingStars(), 0) << "the stars go when their flight is over";
}

TEST(Progressbar, EachMarkIsAwardedOnce) {
    BarScreen screen({100, 200, 300});
    screen.Score(120);
    screen.Score(140); // still in flight: not sent again
    EXPECT_EQ(screen.FlyingStars(), 1);
    screen.board.harness().RunFor(3);
    screen.marks[0]->Hide(); // whatever happens to the picture, the star was given
    // 160 is still above the first threshold and its mark is now dark, so a bar that judged by the
    // picture would send a second star.
    screen.Score(160);
    EXPECT_EQ(screen.FlyingStars(), 0);
    // Reaching a threshold exactly is enough: 300 awards the marks at 200 and 300 together, and
    // the first is not sent again.
    screen.Score(300);
    EXPECT_EQ(screen.FlyingStars(), 2);
}

} // namespace
