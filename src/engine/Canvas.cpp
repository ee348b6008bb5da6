/*
 * Finds the canvases to draw and their order, and brings up the event system once a canvas is
 * enabled.
 */
#include "engine/Canvas.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/EventSystem.h"
#include "engine/World.h"

namespace engine {

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so a canvas does not count itself. An outer canvas counts even when
    // disabled.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

std::vector<Canvas*> Canvas::AllInDrawOrder(const World& world) {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : world.FindObjectsOfType<Canvas>())
        if (canvas->enabled() && canvas->isRootCanvas()) canvases.push_back(canvas);
    // Stable, so canvases with equal sortingOrder keep the order they were found in.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

// Taps have to be routed as soon as there is UI to tap.
void Canvas::OnEnable() { world().System<EventSystem>(); }

BW_REGISTER_COMPONENT(Canvas, "Canvas") { r.Field("sortingOrder", &Canvas::sortingOrder); }

} // namespace engine
