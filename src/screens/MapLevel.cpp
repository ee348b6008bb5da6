/*
 * Draws a level pin's state and reacts to the pointer. UpdateState takes in the progress: it
 * stores stars and lock, then switches the child objects to match, asking LevelsMap for the star
 * style. Pointer events resize the pin and pass a click on to LevelsMap, provided the map has
 * clicks enabled. Sizes are factors of the scale saved in Awake, so Awake must run first.
 */
#include "screens/MapLevel.h"

#include "engine/TweenManager.h"
#include "platform/Audio.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "screens/LevelsMap.h"

namespace Zephrane::MapScripts {

namespace {
// Pieces a pin does not have are skipped.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
} // namespace

void MapLevel::Awake() { initialScale_ = transform().localScale; }

// A pin switched off under the finger may get no exit or release event, so its size is put back
// here.
void MapLevel::OnDisable() { transform().localScale = initialScale_; }

void MapLevel::UpdateState(int32_t stars, bool locked) {
    StarsCount = stars;
    IsLocked = locked;
    // IsLocked must be set first, as UpdateStarsType reads it. A locked pin draws no stars, yet
    // StarsCount keeps the number passed in.
    UpdateStars(locked ? 0 : stars);
    Show(Lock, locked);
    if (spriteRenderer) spriteRenderer->SetEnabled(!locked);
    // Runs after UpdateStars, which may have just switched some of these children on.
    if (locked && starsHolder)
        for (auto* child : starsHolder->transform().children()) child->gameObject().SetActive(false);
}

void MapLevel::UpdateStarsType() {
    const bool enabled = LevelsMap::IsStarsEnabled();
    const bool solid = LevelsMap::GetStarsType() == StarsType::Solid;
    Show(StarsHoster, enabled && !solid && !IsLocked);
    Show(SolidStarsHoster, enabled && solid && !IsLocked);
}

// Separate stars add up while solid pictures exclude each other: 2 stars show Star1, Star2 and
// SolidStars2. Both sets are updated, and the holders decide which one is seen.
void MapLevel::UpdateStars(int32_t stars) {
    UpdateStarsType();
    Show(Star1, stars > 0);
    Show(Star2, stars > 1);
    Show(Star3, stars > 2);
    Show(SolidStars0, stars == 0);
    Show(SolidStars1, stars == 1);
    Show(SolidStars2, stars == 2);
    Show(SolidStars3, stars == 3);
}

engine::GameObject& MapLevel::StandPoint() { return PathPivot ? *PathPivot : gameObject(); }

bool MapLevel::ClickEnabled() const { return LevelsMap::GetIsClickEnabled(); }

// Factors do not pile up: with OverScale 1.05 and ClickScale 0.95, a press while hovering gives
// 0.95 of the saved scale.
void MapLevel::ScaleTo(float factor) { transform().localScale = initialScale_ * factor; }

void MapLevel::OnPointerEnter(const engine::PointerEventData&) {
    if (ClickEnabled()) ScaleTo(OverScale);
}

void MapLevel::OnPointerExit(const engine::PointerEventData&) {
    if (ClickEnabled()) ScaleTo(1);
}

void MapLevel::OnPointerDown(const engine::PointerEventData&) {
    if (ClickEnabled()) ScaleTo(ClickScale);
}

void MapLevel::OnPointerUp(const engine::PointerEventData&) {
    if (ClickEnabled()) ScaleTo(1);
}

// A press and release on the pin that did not become a drag of the map.
void MapLevel::OnPointerClick(const engine::PointerEventData&) {
    if (!ClickEnabled()) return;
    ScaleTo(1);
    if (IsLocked) RefuseClick();
    LevelsMap::OnLevelSelected(Number);
}

// A locked pin answers a tap with a small shake and a sound.
void MapLevel::RefuseClick() {
    if (auto* audio = world().Service<platform::Audio>()) audio->PlayOneShot(kRefusedClickSound);
    // Repeated taps replay the sound but start no second shake until the first completes.
    if (shaking_) return;
    shaking_ = true;
    engine::TweenManager::Of(world()).Shake(transform(), 0.25f, {0.08f, 0, 0}, 30, 20).OnComplete([this] {
        shaking_ = false;
    });
}

BW_REGISTER_COMPONENT(MapLevel, "MapLevel") {
    r.Field("Number", &MapLevel::Number);
    r.Field("IsLocked", &MapLevel::IsLocked);
    r.Field("StarsCount", &MapLevel::StarsCount);
    r.Field("Lock", &MapLevel::Lock);
    r.Field("PathPivot", &MapLevel::PathPivot);
    r.Field("LevelScene", &MapLevel::LevelScene);
    r.Field("SceneName", &MapLevel::SceneName);
    r.Field("Star1", &MapLevel::Star1);
    r.Field("Star2", &MapLevel::Star2);
    r.Field("Star3", &MapLevel::Star3);
    r.Field("SolidStars0", &MapLevel::SolidStars0);
    r.Field("SolidStars1", &MapLevel::SolidStars1);
    r.Field("SolidStars2", &MapLevel::SolidStars2);
    r.Field("SolidStars3", &MapLevel::SolidStars3);
    r.Field("StarsHoster", &MapLevel::StarsHoster);
    r.Field("SolidStarsHoster", &MapLevel::SolidStarsHoster);
    r.Field("idleEffect", &MapLevel::idleEffect);
    r.Field("OverScale", &MapLevel::OverScale);
    r.Field("ClickScale", &MapLevel::ClickScale);
    r.Field("spriteRenderer", &MapLevel::spriteRenderer);
    r.Field("starsHolder", &MapLevel::starsHolder);
}

} // namespace Zephrane::MapScripts
