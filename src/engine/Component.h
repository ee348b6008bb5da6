#pragma once
// Base of every behaviour attached to a GameObject. The world calls the
// lifecycle hooks in this order: Awake when the object is first active,
// OnEnable each time it becomes active and enabled, Start before its first
// Update, Update every frame, FixedUpdate every physics step, OnDisable when it
// stops being active and enabled, OnDestroy when it is destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    bool hasOwner() const { return owner_ != nullptr; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that keeps one of these three as it is has nothing to do
    // there; the first call notes that, and the world calls it no more.
    virtual void Update() { idleHooks_ |= kIdleUpdate; }
    virtual void LateUpdate() { idleHooks_ |= kIdleLateUpdate; }
    virtual void FixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Routines owned by this component; they stop when its object goes inactive or is destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Delayed and repeating calls, cancelled like routines.
    RoutineHandle Invoke(std::function<void()> fn, float delaySeconds);
    RoutineHandle InvokeRepeating(std::function<void()> fn, float delaySeconds, float repeatSeconds);

    template <class T>
    T* GetComponent() const;
    template <class T>
    Ref<T> ref() {
        return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

    // The registered class name (for content, bindings and messages).
    std::string_view className() const;

private:
    friend class GameObject;
    friend class World;
    friend void TieSubscriptionToOwner(Component& owner, std::shared_ptr<SubscriptionState> state);
    void DetachSubscriptions();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false; // OnEnable called without a matching OnDisable
    bool destroyRequested_ = false;
    int updateSlot_ = -1; // index in the world's update list while enabled
    static constexpr uint8_t kIdleUpdate = 1, kIdleLateUpdate = 2, kIdleFixedUpdate = 4;
    uint8_t idleHooks_ = 0; // the hooks this component's class leaves empty
    std::vector<std::shared_ptr<SubscriptionState>> subscriptions_;
};

} // namespace engine

// Component::GetComponent is defined with GameObject.
#include "engine/GameObject.h"
