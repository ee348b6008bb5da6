/*
 * Moves a star between two canvas points by its timeline's clock. Awake fills in a missing
 * timeline and missing curves, and Place, run from LateUpdate or called directly, works out the
 * position afresh from the current time, so no state builds up between frames.
 */
#include "level/StarAnimation.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Timeline.h"
#include "level/CanvasPoint.h"

namespace Zephrane::Scripts::GameGUI {

void StarAnimation::Awake() {
    if (!timeline)
        if (auto* own = GetComponent<engine::Timeline>()) timeline = own->ref<engine::Timeline>();
    // The star is placed in canvas units on the canvas it flies over.
    if (auto* rect = GetComponent<engine::RectTransform>()) rect->anchorMin = rect->anchorMax = {0, 0};
    // Linear curves on both axes give a straight flight.
    if (curveX.empty()) curveX = engine::AnimationCurve::Linear(0, 0, 1, 1);
    if (curveY.empty()) curveY = engine::AnimationCurve::Linear(0, 0, 1, 1);
}

void StarAnimation::LateUpdate() { Place(); }

void StarAnimation::Place() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::Timeline* clock = timeline.get();
    const float t = clock ? clock->normalizedTime() : 0;
    // The target's centre is read on each call, so a moving mark is followed; without a target the
    // star stays at startPosition.
    const engine::Vec2 end = target ? CanvasPoint::CentreOf(*target) : startPosition;
    rect->anchoredPosition = {startPosition.x + (end.x - startPosition.x) * curveX.Evaluate(t, t),
                              startPosition.y + (end.y - startPosition.y) * curveY.Evaluate(t, t)};
}

BW_REGISTER_COMPONENT(StarAnimation, "StarAnimation") {
    r.Field("curveX", &StarAnimation::curveX);
    r.Field("curveY", &StarAnimation::curveY);
    r.Field("timeline", &StarAnimation::timeline);
}

} // namespace Zephrane::Scripts::GameGUI
