/*
 * Ties a tween to an object or component through weak pointers, so a tween never keeps its target
 * alive. The raw key_ is only compared as an identity and never dereferenced; a null key_ means no
 * target, which counts as alive.
 */
#include "engine/TweenTarget.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

TweenTarget::TweenTarget(GameObject& object)
    : life_(object.weak_from_this()), object_(object.weak_from_this()), key_(&object), isObject_(true) {}

TweenTarget::TweenTarget(Component& component) : life_(component.weak_from_this()), key_(&component) {
    if (component.hasOwner()) object_ = component.gameObject().weak_from_this();
}

TweenTarget::TweenTarget(Transform& transform) : TweenTarget(transform.gameObject()) {}

bool TweenTarget::alive() const {
    if (!key_) return true;
    if (life_.expired()) return false;
    auto owner = object_.lock();
    // A component without an owner object counts as alive for as long as life_ holds.
    return !owner || !owner->destroyRequested();
}

bool TweenTarget::BelongsTo(const TweenTarget& other) const {
    if (!key_ || !other.key_) return false;
    if (key_ == other.key_) return true;
    return other.isObject_ && object_.lock().get() == other.key_;
}

} // namespace engine
