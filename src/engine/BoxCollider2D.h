#pragma once
// A rectangular contact area. It turns with its object, so a rocket's sweep can
// run along a row or, rotated a quarter turn, along a column.
#include "engine/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1}; // before the transform's scale

    Shape WorldShape() const override;
};

} // namespace engine
