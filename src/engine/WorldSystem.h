#pragma once
// A per-world service with hooks at fixed points of the frame (tweens, contacts,
// pointer routing, UI layout). Systems are made on first use with
// World::System<T>(), so a world only pays for what its scene uses.
namespace engine {

class GameObject;
class World;

class WorldSystem {
public:
    explicit WorldSystem(World& world) : world_(world) {}
    virtual ~WorldSystem() = default;
    WorldSystem(const WorldSystem&) = delete;
    WorldSystem& operator=(const WorldSystem&) = delete;

    World& world() const { return world_; }

    virtual void OnPhysicsStep(float /*fixedDeltaTime*/) {} // after FixedUpdate of every component
    virtual void OnInput() {}                               // before Update: route queued input
    virtual void OnUpdate() {}                              // after Update and its routines
    virtual void OnLateUpdate() {}                          // after LateUpdate
    virtual void OnEndOfFrame() {}                          // after the frame is drawn
    virtual void OnObjectDeactivated(GameObject& /*object*/) {}
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}

private:
    World& world_;
};

} // namespace engine
