#pragma once
// Base of the contact areas: a box or a circle on an object, solid or a trigger.
// An area takes part in contacts and overlap queries while it is enabled and its
// object is active; its place follows the object's transform (position,
// rotation and lossy scale) every physics step.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Rigidbody2D;

class Collider2D : public Component {
public:
    // The area in world units, as the physics system sees it this step.
    struct Shape {
        enum class Kind { Box, Circle };
        Kind kind = Kind::Box;
        Vec2 center;
        Vec2 halfExtents; // boxes, along their own axes
        float angle = 0;  // boxes, degrees counter-clockwise
        float radius = 0; // circles

        Rect Bounds() const;
        bool Contains(Vec2 point) const;
        bool Overlaps(const Shape& other) const;
    };

    Vec2 offset;
    bool isTrigger = false;

    virtual Shape WorldShape() const = 0;

    Rect bounds() const { return WorldShape().Bounds(); }
    bool OverlapPoint(Vec2 worldPoint) const { return WorldShape().Contains(worldPoint); }
    // The enabled body on this object or the nearest ancestor that has one.
    Rigidbody2D* attachedRigidbody() const;
    // Whether the physics system holds a contact between the two areas now.
    bool IsTouching(const Collider2D& other) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    uint64_t contactSerial_ = 0; // set by the physics system while registered
    // The body found last time, good while the attachment version stays the same.
    mutable Rigidbody2D* body_ = nullptr;
    mutable uint64_t bodyVersion_ = 0;
};

} // namespace engine
