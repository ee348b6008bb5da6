/*
 * Plays one pooled score pop each time the object is enabled. The Animate coroutine moves the
 * transform in world space, fades both texts and finally deactivates the object, while LateUpdate
 * converts the transform's position to canvas coordinates and carries label and shadow there.
 */
#include "level/ScoreAnimation.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "level/CanvasPoint.h"

namespace Zephrane::Scripts::GameGUI {

namespace {
// anchoredPosition is measured from the anchors, so with both at zero the point from
// CanvasPoint::FromWorld can be assigned unchanged.
void PinToCanvasOrigin(engine::Text* text) {
    if (!text) return;
    if (auto* rect = text->GetComponent<engine::RectTransform>()) rect->anchorMin = rect->anchorMax = {0, 0};
}
} // namespace

void ScoreAnimation::Awake() {
    if (!label)
        if (auto* first = gameObject().GetComponentInChildren<engine::Text>(true)) label = first->ref<engine::Text>();
    PinToCanvasOrigin(label.get());
    PinToCanvasOrigin(shadow.get());
}

void ScoreAnimation::OnEnable() {
    // A reused pop was left fully transparent by its last run.
    SetAlpha(1);
    StartCoroutine(Animate());
}

// Whoever takes the pop from the pool places it and writes its number after it
// wakes, so the rise starts on the next frame from where it was put.
engine::Routine ScoreAnimation::Animate() {
    co_await engine::NextFrame();
    const engine::Vec3 from = transform().position();
    // Keeps the division below valid when time is zero or negative.
    const float duration = std::max(time, 1e-3f);
    float elapsed = 0;
    while (elapsed < duration) {
        const float t = std::min(elapsed / duration, 1.f);
        // OutQuad rises fast and then slows: halfway through the time the pop has covered 0.75 of
        // animTarget, while its alpha is 0.5.
        transform().SetPosition(from + animTarget * engine::Easing::Evaluate(engine::Ease::OutQuad, t));
        SetAlpha(1 - t);
        co_await engine::NextFrame();
        elapsed += world().time().deltaTime;
    }
    // The loop ends before it draws t = 1, so the final pose is set here.
    transform().SetPosition(from + animTarget);
    SetAlpha(0);
    gameObject().SetActive(false);
}

void ScoreAnimation::LateUpdate() {
    // The number is written into the first label below the pop; the others repeat it.
    const engine::Text* written = gameObject().GetComponentInChildren<engine::Text>(true);
    const engine::Vec2 at = CanvasPoint::FromWorld(transform().position());
    auto follow = [written](engine::Text* text, engine::Vec2 where) {
        if (!text) return;
        if (written && written != text) text->text = written->text;
        if (auto* rect = text->GetComponent<engine::RectTransform>()) rect->anchoredPosition = where;
    };
    follow(label.get(), at);
    follow(shadow.get(), at + engine::Vec2{3, -4});
}

void ScoreAnimation::SetAlpha(float alpha) {
    if (engine::Text* front = label.get()) front->color.a = alpha;
    // The shadow fades in step at 60 percent, so a label at 0.5 has a shadow at 0.3.
    if (engine::Text* back = shadow.get()) back->color.a = alpha * 0.6f;
}

BW_REGISTER_COMPONENT(ScoreAnimation, "ScoreAnimation") {
    r.Field("time", &ScoreAnimation::time);
    r.Field("animTarget", &ScoreAnimation::animTarget);
    r.Field("label", &ScoreAnimation::label);
    r.Field("shadow", &ScoreAnimation::shadow);
}

} // namespace Zephrane::Scripts::GameGUI
