#pragma once
// A round contact area. A non-uniform scale keeps it round, sized by the larger axis.
#include "engine/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f; // before the transform's scale

    Shape WorldShape() const override;
};

} // namespace engine
