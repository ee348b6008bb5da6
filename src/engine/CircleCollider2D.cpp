/*
 * Builds the circle's world-space shape from its offset, radius and transform.
 */
#include "engine/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"

namespace engine {

Collider2D::Shape CircleCollider2D::WorldShape() const {
    const Vec3 scale = transform().lossyScale();
    Shape shape;
    shape.kind = Shape::Kind::Circle;
    shape.center = transform().TransformPoint(Vec3(offset)).xy();
    // The sign of a mirrored scale is dropped: radius 0.5 at scale (2, -3) gives 1.5.
    shape.radius = radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    return shape;
}

BW_REGISTER_COMPONENT(CircleCollider2D, "CircleCollider2D") {
    r.Base<Collider2D>();
    r.Field("radius", &CircleCollider2D::radius);
}

} // namespace engine
