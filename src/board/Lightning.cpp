/*
 * Draws a flickering bolt between two fixed ends. SetLight stores the ends, draws at once and
 * schedules the object's destruction; until then Update recomputes the points from the same ends.
 */
#include "board/Lightning.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/LineRenderer.h"
#include "engine/World.h"

namespace Zephrane::Scripts::Items::BonusItems {

void Lightning::Awake() { line = GetComponent<engine::LineRenderer>(); }

void Lightning::SetLight(engine::Vec3 position1, engine::Vec3 position2) {
    pos1 = position1;
    pos2 = position2;
    // Drawn here so the line has its new shape before the first Update.
    Redraw();
    world().Destroy(gameObject(), kLifetime);
}

void Lightning::Update() { Redraw(); }

// Smooth noise flickers; plain noise jumps. Both fade to nothing at the two ends.
float Lightning::Noise(int point, float t) const {
    if (!perlin) return world().effectsRandom().Range(-1.f, 1.f);
    const float k = static_cast<float>(point) * 1.7f + t * 23.f;
    // The weights add up to 1, so the result stays within -1 to 1 and amplitude remains the
    // largest stray.
    return std::sin(k) * 0.6f + std::sin(k * 2.3f + 1.1f) * 0.4f;
}

void Lightning::Redraw() {
    const engine::Vec3 along = pos2 - pos1;
    const float length = along.Length();
    // A quarter turn of the direction at unit length: (3, 4) gives (-0.8, 0.6). Ends that coincide
    // get a zero vector, which avoids dividing by zero.
    const engine::Vec3 across = length > 1e-5f ? engine::Vec3{-along.y / length, along.x / length, 0} : engine::Vec3{};
    const float t = world().time().time;
    for (int i = 0; i < kPoints; ++i) {
        // Dividing by kPoints - 1 makes the last point, i = 9, land on pos2.
        const float f = static_cast<float>(i) / static_cast<float>(kPoints - 1);
        const float taper = std::sin(f * engine::Mathf::PI);
        posList[static_cast<std::size_t>(i)] = pos1 + along * f + across * (Noise(i, t) * amplitude * taper);
    }
    if (line) {
        line->useWorldSpace = true;
        line->positions = posList;
    }
}

BW_REGISTER_COMPONENT(Lightning, "Lightning") {
    r.Field("amplitude", &Lightning::amplitude);
    r.Field("perlin", &Lightning::perlin);
}

} // namespace Zephrane::Scripts::Items::BonusItems
