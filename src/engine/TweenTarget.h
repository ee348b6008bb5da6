#pragma once
// What a tween belongs to. A tween whose target is destroyed (or about to be, at
// the end of this frame) stops where it is and its completion callback is not
// called: nothing reaches into an object that is gone.
#include <memory>

namespace engine {

class Component;
class GameObject;
class Transform;

class TweenTarget {
public:
    TweenTarget() = default; // no target: lives until it finishes or is killed
    TweenTarget(GameObject& object);
    TweenTarget(Component& component);
    TweenTarget(Transform& transform);

    bool hasTarget() const { return key_ != nullptr; }
    bool alive() const;
    // The object the target lives on (the object itself, or a component's object).
    GameObject* object() const { return object_.lock().get(); }
    // Whether a tween with this target is one of `other`'s: the same target, or
    // any target on the object when `other` is an object.
    bool BelongsTo(const TweenTarget& other) const;

private:
    std::weak_ptr<const void> life_;
    std::weak_ptr<GameObject> object_;
    const void* key_ = nullptr;
    bool isObject_ = false;
};

} // namespace engine
