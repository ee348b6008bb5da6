/*
 * Drives a slider and up to three marks from the level manager's score. OnLevelLoaded copies the
 * thresholds, sets the slider's range and places the marks; after that each score change reaches
 * OnScoreChanged, which launches a star for each threshold newly reached. LaunchStar lets the
 * star's timeline light the mark, or lights it at once when no flight can be built. starsAwarded
 * marks a star as launched, because its mark is not yet shown while the star is in the air.
 */
#include "level/Progressbar.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Timeline.h"
#include "engine/World.h"
#include "level/CanvasPoint.h"
#include "level/GUICounter.h"
#include "level/GUIStar.h"
#include "level/LevelManager.h"
#include "level/StarAnimation.h"

namespace Zephrane::Scripts::GameGUI {

using LevelHandle::LevelManager;

namespace {
constexpr std::size_t kMarks = 3;
}

void Progressbar::OnEnable() {
    LevelManager::OnLevelLoaded.Subscribe(*this, [this] { OnLevelLoaded(); });
    // Shown after the level was loaded (a bar made later on the screen): catch up.
    if (const LevelManager* manager = world().Instance<LevelManager>(); manager && manager->levelLoaded)
        OnLevelLoaded();
}

// The handler captures this, so it must not outlast the enabled bar; OnEnable subscribes again
// through OnLevelLoaded when a level is already loaded.
void Progressbar::OnDisable() { scoreChanged_.Detach(); }

void Progressbar::OnLevelLoaded() {
    LevelManager* manager = world().Instance<LevelManager>();
    if (!manager) return;
    if (manager->score)
        scoreChanged_ = manager->score->OnChangeValue.Subscribe([this](int value) { OnScoreChanged(value); });
    levelStars = manager->level.stars;
    if (engine::Slider* bar = slider.get()) {
        bar->minValue = 0;
        // The last threshold is taken as the top of the bar. Without thresholds the range is 0 to
        // 1, so it never has zero length.
        bar->maxValue = levelStars.values.empty() ? 1.f : static_cast<float>(levelStars.values.back());
        bar->SetValueWithoutNotify(static_cast<float>(manager->Score()));
    }
    PlaceStars();
}

// Levels with fewer than three thresholds show a mark per threshold, the last at the end.
void Progressbar::PlaceStars() {
    const auto* barRect =
        slider ? slider->GetComponent<engine::RectTransform>() : GetComponent<engine::RectTransform>();
    const float width = barRect ? barRect->rect().width : 0;
    const std::vector<int32_t>& thresholds = levelStars.values;
    // With two thresholds and three marks, used is 2 and the third mark is switched off.
    const std::size_t used = std::min({thresholds.size(), stars.size(), kMarks});
    std::vector<engine::RectTransform*> marks;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        GUIStar* mark = stars[i].get();
        if (!mark) continue;
        mark->gameObject().SetActive(i < used);
        mark->Hide();
        if (i >= used) continue;
        auto* rect = mark->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        marks.push_back(rect);
        // Here i is below used, so used is at least 1 and the index is valid.
        const float top = static_cast<float>(thresholds[used - 1]);
        if (i + 1 < used && top > 0) {
            // x counts from the bar's centre. With thresholds 100, 250 and 500 on a bar 400 wide,
            // the first mark has a share of 20 and lands at 80 - 200 = -120, the second at 0.
            const float share = static_cast<float>(thresholds[i]) * 100 / top;
            rect->anchoredPosition.x = width * share / 100 - width / 2;
        } else if (used < kMarks) {
            // Only a shorter list moves its last mark to the right end; when three are in use, the
            // third keeps the position it already has.
            rect->anchoredPosition.x = width / 2;
        }
    }
    KeepMarksApart(marks, width);
}

// Close thresholds would put marks on top of each other: from the last mark
// back, each stays at least its own width left of the next one, and on the bar.
void Progressbar::KeepMarksApart(const std::vector<engine::RectTransform*>& marks, float width) {
    // Right to left, so each mark is compared with a neighbour already settled. Marks 40 wide at
    // 150, 170 and 200 end at 120, 160 and 200.
    for (std::size_t i = marks.size(); i-- > 1;) {
        engine::RectTransform& left = *marks[i - 1];
        const engine::RectTransform& right = *marks[i];
        const float gap = (left.rect().width + right.rect().width) / 2;
        left.anchoredPosition.x = std::min(left.anchoredPosition.x, right.anchoredPosition.x - gap);
    }
    // The first pass can push marks past the left end, so this one goes left to right and pushes
    // them back. On a bar 100 wide, 40-wide marks at -70, -30 and 50 become -50, -10 and 50. On a
    // bar too short for all, spacing wins and the last may pass the right end.
    for (std::size_t i = 0; i < marks.size(); ++i) {
        engine::RectTransform& mark = *marks[i];
        const float lowest =
            i == 0 ? -width / 2
                   : marks[i - 1]->anchoredPosition.x + (marks[i - 1]->rect().width + mark.rect().width) / 2;
        if (mark.anchoredPosition.x < lowest) mark.anchoredPosition.x = lowest;
    }
}

void Progressbar::OnScoreChanged(int score) {
    if (engine::Slider* bar = slider.get()) bar->SetValue(static_cast<float>(score));
    const std::vector<int32_t>& thresholds = levelStars.values;
    // One jump in score can launch several stars: from 90 to 260 with thresholds 100, 250 and 500
    // starts the first two.
    for (std::size_t i = 0; i < std::min({thresholds.size(), stars.size(), kMarks}); ++i) {
        if (thresholds[i] > score) continue;
        GUIStar* mark = stars[i].get();
        if (!mark || mark->isShown() || starsAwarded[i]) continue;
        starsAwarded[i] = true;
        LaunchStar(i);
    }
}

void Progressbar::LaunchStar(std::size_t index) {
    GUIStar* mark = stars[index].get();
    // The timeline callbacks run after this call returns, so they hold a Ref and check it instead
    // of keeping the raw pointer.
    engine::Ref<GUIStar> markRef = mark->ref<GUIStar>();
    engine::GameObject* canvas = CanvasPoint::RootCanvas(gameObject());
    if (animationPrefab.empty() || !canvas) {
        mark->Show();
        return;
    }
    auto built = world().Instantiate(animationPrefab, canvas);
    if (!built) {
        engine::Log::Error(built.error());
        mark->Show();
        return;
    }
    engine::GameObject* flying = built.value();
    auto* timeline = flying->GetComponent<engine::Timeline>();
    if (!timeline) {
        engine::Log::Error(animationPrefab + ": a flying star needs a Timeline");
        world().Destroy(*flying);
        mark->Show();
        return;
    }
    if (auto* flight = flying->GetComponent<StarAnimation>()) {
        const LevelManager* manager = world().Instance<LevelManager>();
        auto* markRect = mark->GetComponent<engine::RectTransform>();
        // Without a level manager the star starts on its own mark and so stays in place.
        flight->startPosition = manager ? CanvasPoint::FromWorld(manager->lastTouchPosition)
                                        : (markRect ? CanvasPoint::CentreOf(*markRect) : engine::Vec2{});
        if (markRect) flight->target = markRect->ref<engine::RectTransform>();
    }
    engine::Ref<engine::GameObject> star = flying->ref();
    timeline->AtTime(kStarLitSeconds, [markRef] {
        if (GUIStar* lit = markRef.get()) lit->Show();
    });
    timeline->onCompleted.Subscribe(*timeline, [markRef, star] {
        // A clip shorter than the landing still lights its mark.
        if (GUIStar* lit = markRef.get()) lit->Show();
        if (engine::GameObject* done = star.get()) done->world().Destroy(*done);
    });
    timeline->Play();
    // Positions the star at once from the fields just set, without waiting for its own LateUpdate.
    if (auto* flight = flying->GetComponent<StarAnimation>()) flight->Place();
}

BW_REGISTER_COMPONENT(Progressbar, "Progressbar") {
    r.Field("stars", &Progressbar::stars);
    r.Field("slider", &Progressbar::slider);
    r.Field("animationPrefab", &Progressbar::animationPrefab);
}

} // namespace Zephrane::Scripts::GameGUI
