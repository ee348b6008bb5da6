/*
 * Builds the box's world-space shape from its offset, size and transform.
 */
#include "engine/BoxCollider2D.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"

namespace engine {

Collider2D::Shape BoxCollider2D::WorldShape() const {
    const Vec3 scale = transform().lossyScale();
    Shape shape;
    shape.kind = Shape::Kind::Box;
    shape.center = transform().TransformPoint(Vec3(offset)).xy();
    // A mirrored object has a negative scale, and half extents must not be negative: size 2 at
    // scale -3 gives 3.
    shape.halfExtents = {std::fabs(size.x * scale.x) / 2, std::fabs(size.y * scale.y) / 2};
    shape.angle = transform().rotation();
    return shape;
}

BW_REGISTER_COMPONENT(BoxCollider2D, "BoxCollider2D") {
    r.Base<Collider2D>();
    r.Field("size", &BoxCollider2D::size);
}

} // namespace engine
