#pragma once
// The score bar with its three star marks. The bar fills with the score up to
// the top threshold; each mark sits at its threshold's share of the bar (the last
// one at the end) and lights when a star, flying in from the tapped piece, lands.
#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "leveldata/StarsArray.h"

namespace engine {
class RectTransform;
class Slider;
} // namespace engine

namespace Zephrane::Scripts::GameGUI {

class GUIStar;

class Progressbar : public engine::Component {
public:
    // When the flying star has landed on its mark.
    static constexpr float kStarLitSeconds = 1.1f;

    std::vector<engine::Ref<GUIStar>> stars;
    engine::Ref<engine::Slider> slider;
    LevelHandle::StarsArray levelStars;
    std::array<bool, 3> starsAwarded{};
    std::string animationPrefab = "Prefabs/FlyingStar";

    void OnEnable() override;
    void OnDisable() override;

    void OnLevelLoaded();
    // Puts the marks along the bar and hides them.
    void PlaceStars();
    void OnScoreChanged(int score);

private:
    void LaunchStar(std::size_t index);
    static void KeepMarksApart(const std::vector<engine::RectTransform*>& marks, float width);

    engine::Subscription scoreChanged_;
};

} // namespace Zephrane::Scripts::GameGUI
