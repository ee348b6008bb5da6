#pragma once
// One level pin on the map: its number, its stars (three separate stars or one
// solid picture per count), a lock while it cannot be played, and the point of
// the road where the marker stands. A tap on an open pin selects its level.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PointerHandlers.h"
#include "engine/Ref.h"

namespace engine {
class SpriteRenderer;
}

namespace Zephrane::MapScripts {

class MapLevel : public engine::Component,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler {
public:
    // What a tap on a locked pin sounds like.
    static constexpr const char* kRefusedClickSound = "click";
    int32_t Number = 0;
    bool IsLocked = false;
    int32_t StarsCount = 0;
    engine::Ref<engine::GameObject> Lock;
    engine::Ref<engine::GameObject> PathPivot;
    std::string LevelScene;
    std::string SceneName;
    engine::Ref<engine::GameObject> Star1;
    engine::Ref<engine::GameObject> Star2;
    engine::Ref<engine::GameObject> Star3;
    engine::Ref<engine::GameObject> SolidStars0;
    engine::Ref<engine::GameObject> SolidStars1;
    engine::Ref<engine::GameObject> SolidStars2;
    engine::Ref<engine::GameObject> SolidStars3;
    engine::Ref<engine::GameObject> StarsHoster;
    engine::Ref<engine::GameObject> SolidStarsHoster;
    std::string idleEffect; // template of the highlight the marker's pin wears
    float OverScale = 1.05f;
    float ClickScale = 0.95f;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::GameObject> starsHolder;

    void Awake() override;
    void OnDisable() override;

    void UpdateState(int32_t stars, bool locked);
    void UpdateStars(int32_t stars);
    // Shows the holder of the map's star style (or none while stars are off).
    void UpdateStarsType();
    // Where the marker stands: the path pivot, or the pin itself without one.
    engine::GameObject& StandPoint();

    void OnPointerEnter(const engine::PointerEventData& event) override;
    void OnPointerExit(const engine::PointerEventData& event) override;
    void OnPointerDown(const engine::PointerEventData& event) override;
    void OnPointerUp(const engine::PointerEventData& event) override;
    void OnPointerClick(const engine::PointerEventData& event) override;

    engine::Vec3 initialScale() const { return initialScale_; }

private:
    bool ClickEnabled() const;
    void RefuseClick();
    bool shaking_ = false;
    void ScaleTo(float factor);

    engine::Vec3 initialScale_{1, 1, 1};
};

} // namespace Zephrane::MapScripts
