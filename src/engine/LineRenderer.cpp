/*
 * Gives the points of a line in world space, converting them only when they are stored relative to
 * the object, and registers the line's settings as named fields.
 */
#include "engine/LineRenderer.h"

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"

namespace engine {

std::vector<Vec3> LineRenderer::WorldPositions() const {
    // Stored points are returned as they are, so moving the object's transform does not move the
    // line in this mode.
    if (useWorldSpace) return positions;
    std::vector<Vec3> out;
    out.reserve(positions.size());
    for (auto& p : positions) out.push_back(transform().TransformPoint(p));
    return out;
}

BW_REGISTER_COMPONENT(LineRenderer, "LineRenderer") {
    r.Field("positions", &LineRenderer::positions);
    r.Field("startWidth", &LineRenderer::startWidth);
    r.Field("endWidth", &LineRenderer::endWidth);
    r.Field("startColor", &LineRenderer::startColor);
    r.Field("endColor", &LineRenderer::endColor);
    r.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    r.Field("sortingLayerName", &LineRenderer::sortingLayerName);
    r.Field("sortingOrder", &LineRenderer::sortingOrder);
}

} // namespace engine
