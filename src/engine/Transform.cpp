/*
 * Derives world values from local ones by walking the parent links, and edits the tree those links
 * form. Each level scales, then turns, then shifts a point; the inverse undoes this in the
 * opposite order, from the root down. Since world values are not stored, moving a parent needs no
 * update of its descendants. A transform's parent_ and its parent's children_ describe the same
 * link and have to change together.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Rigidbody2D.h"
#include "engine/World.h"

namespace engine {
namespace {
// Most objects are not turned: they skip the sine and cosine.
Vec2 RotateVec(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * Mathf::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
} // namespace

Vec3 Transform::TransformPoint(Vec3 local) const {
    const Transform* t = this;
    Vec3 p = local;
    while (t) {
        // Local (1, 0) with scale 2, rotation 90 and position (5, 0) becomes (2, 0), then (0, 2),
        // then (5, 2), which is the input for the parent's level.
        Vec2 scaled{p.x * t->localScale.x, p.y * t->localScale.y};
        Vec2 turned = RotateVec(scaled, t->localRotation);
        p = {turned.x + t->localPosition.x, turned.y + t->localPosition.y, p.z * t->localScale.z + t->localPosition.z};
        t = t->parent_;
    }
    return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undo the chain from the root down to this transform.
    std::vector<const Transform*> chain;
    for (const Transform* t = this; t; t = t->parent_) chain.push_back(t);
    Vec3 p = world;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform* t = *it;
        Vec2 moved{p.x - t->localPosition.x, p.y - t->localPosition.y};
        Vec2 turned = RotateVec(moved, -t->localRotation);
        // A zero scale flattens its axis and has no inverse; the coordinate becomes 0 instead of
        // infinite.
        const float sx = t->localScale.x == 0 ? 0 : 1 / t->localScale.x;
        const float sy = t->localScale.y == 0 ? 0 : 1 / t->localScale.y;
        const float sz = t->localScale.z == 0 ? 0 : 1 / t->localScale.z;
        p = {turned.x * sx, turned.y * sy, (p.z - t->localPosition.z) * sz};
    }
    return p;
}

// localPosition is already in the parent's space, so this transform's own scale and rotation play
// no part.
Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(Vec3 world) { localPosition = parent_ ? parent_->InverseTransformPoint(world) : world; }

float Transform::rotation() const {
    float r = 0;
    // The sum is not wrapped: 200 under 200 gives 400.
    for (const Transform* t = this; t; t = t->parent_) r += t->localRotation;
    return r;
}

void Transform::SetRotation(float worldDegrees) {
    localRotation = worldDegrees - (parent_ ? parent_->rotation() : 0.f);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    // Multiplied axis by axis, without regard to rotations between the levels.
    for (const Transform* t = parent_; t; t = t->parent_) s = Vec3::Scale(s, t->localScale);
    return s;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->IsChildOf(*this)) return; // would make a cycle
    // World values depend on the old parents, so they are read before the link is cut.
    const Vec3 worldPos = position();
    const float worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = owner_->activeInHierarchy();
    DetachFromParent();
    Rigidbody2D::NoteAttachmentChanged();
    // At this moment the object has no parent; the flag tells the world whether it is about to get
    // one.
    owner_->world().OnReparented(*owner_, newParent != nullptr);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3::One();
        // A world scale of 2 under a parent scale of 4 needs a local scale of 0.5. A zero parent
        // scale gives 0 rather than a division by zero.
        localScale = {parentScale.x == 0 ? 0 : worldScale.x / parentScale.x,
                      parentScale.y == 0 ? 0 : worldScale.y / parentScale.y,
                      parentScale.z == 0 ? 0 : worldScale.z / parentScale.z};
    }
    owner_->RefreshActiveState(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Looks at direct children only, one level for each part: "a/b" takes the first child named a,
// then the first child of that named b. It does not go back to try a second a. An empty path gives
// this transform, a missing part null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (auto* child : current->children_)
            if (child->owner_->name == part) {
                next = child;
                break;
            }
        current = next;
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return owner_->world().RootIndex(*owner_);
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        owner_->world().SetRootIndex(*owner_, index);
        return;
    }
    auto& s = parent_->children_;
    // Taken out first, so the index counts among the other siblings: of four children three
    // remain, and 0 to 3 are valid places.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// For a child, an index beyond the list is clamped to its end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

} // namespace engine
