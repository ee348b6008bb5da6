#include "engine/Collider2D.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/EventSystem.h"
#include "engine/PhysicsSystem.h"
#include "engine/Rigidbody2D.h"
#include "engine/World.h"

namespace engine {
namespace {
// Areas that only share an edge do not touch: pieces lie edge to edge in the
// board, and a sweep one column wide must not reach into the next column.
constexpr float kTouchTolerance = 1e-5f;

Vec2 Turn(Vec2 v, float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec2 ToBoxFrame(const Collider2D::Shape& box, Vec2 point) { return Turn(point - box.center, -box.angle); }

bool CirclesOverlap(const Collider2D::Shape& a, const Collider2D::Shape& b) {
    const float reach = a.radius + b.radius - kTouchTolerance;
    return reach > 0 && (a.center - b.center).SqrLength() < reach * reach;
}

bool BoxOverlapsCircle(const Collider2D::Shape& box, const Collider2D::Shape& circle) {
    const Vec2 local = ToBoxFrame(box, circle.center);
    const Vec2 nearest{Mathf::Clamp(local.x, -box.halfExtents.x, box.halfExtents.x),
                       Mathf::Clamp(local.y, -box.halfExtents.y, box.halfExtents.y)};
    const float reach = circle.radius - kTouchTolerance;
    if (nearest == local) return true; // the centre lies inside the box
    return reach > 0 && (local - nearest).SqrLength() < reach * reach;
}

// Half the length of a box's shadow on a unit axis.
float ProjectedRadius(const Collider2D::Shape& box, Vec2 axis) {
    const Vec2 ux = Turn({1, 0}, box.angle), uy = Turn({0, 1}, box.angle);
    return box.halfExtents.x * std::fabs(Vec2::Dot(ux, axis)) + box.halfExtents.y * std::fabs(Vec2::Dot(uy, axis));
}

// Separating axes: two boxes miss each other exactly when one of their four edge
// directions shows a gap between their shadows.
bool BoxesOverlap(const Collider2D::Shape& a, const Collider2D::Shape& b) {
    const Vec2 axes[4] = {Turn({1, 0}, a.angle), Turn({0, 1}, a.angle), Turn({1, 0}, b.angle), Turn({0, 1}, b.angle)};
    const Vec2 between = b.center - a.center;
    for (const Vec2& axis : axes) {
        const float gap = std::fabs(Vec2::Dot(between, axis)) - ProjectedRadius(a, axis) - ProjectedRadius(b, axis);
        if (gap > -kTouchTolerance) return false;
    }
    return true;
}
} // namespace

Rect Collider2D::Shape::Bounds() const {
    if (kind == Kind::Circle) return {center.x - radius, center.y - radius, 2 * radius, 2 * radius};
    const float r = angle * Mathf::Deg2Rad;
    const float c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
    const float ex = c * halfExtents.x + s * halfExtents.y;
    const float ey = s * halfExtents.x + c * halfExtents.y;
    return {center.x - ex, center.y - ey, 2 * ex, 2 * ey};
}

bool Collider2D::Shape::Contains(Vec2 point) const {
    if (kind == Kind::Circle) return (point - center).SqrLength() <= radius * radius;
    const Vec2 local = ToBoxFrame(*this, point);
    return std::fabs(local.x) <= halfExtents.x && std::fabs(local.y) <= halfExtents.y;
}

bool Collider2D::Shape::Overlaps(const Shape& other) const {
    if (kind == Kind::Circle && other.kind == Kind::Circle) return CirclesOverlap(*this, other);
    if (kind == Kind::Box && other.kind == Kind::Box) return BoxesOverlap(*this, other);
    return kind == Kind::Box ? BoxOverlapsCircle(*this, other) : BoxOverlapsCircle(other, *this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    const uint64_t version = Rigidbody2D::AttachmentVersion();
    if (bodyVersion_ == version) return body_;
    body_ = nullptr;
    for (const Transform* t = &transform(); t && !body_; t = t->parent())
        if (auto* body = t->gameObject().GetComponent<Rigidbody2D>(); body && body->enabled()) body_ = body;
    bodyVersion_ = version;
    return body_;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    auto* physics = world().FindSystem<PhysicsSystem>();
    return physics && physics->IsTouching(*this, other);
}

void Collider2D::OnEnable() {
    world().System<PhysicsSystem>().Register(*this);
    // A contact area is also a tap target, so taps must be routed wherever there is one.
    world().System<EventSystem>();
}

void Collider2D::OnDisable() {
    if (auto* physics = world().FindSystem<PhysicsSystem>()) physics->Unregister(*this);
}

BW_REGISTER_COMPONENT(Collider2D, "Collider2D") {
    r.Field("offset", &Collider2D::offset);
    r.Field("isTrigger", &Collider2D::isTrigger);
}

} // namespace engine
