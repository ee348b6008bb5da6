#pragma once
// A body that moves its object each physics step: velocity and angular velocity,
// slowed by drag with the classic damping v *= 1 / (1 + dt * drag), pulled by
// gravity. The lucky wheel is a body whose angular velocity the game sets and
// whose angular drag brings it to rest the same way on every run.
#include <cstdint>
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Rigidbody2D : public Component {
public:
    Rigidbody2D() { NoteAttachmentChanged(); }
    ~Rigidbody2D() override { NoteAttachmentChanged(); }

    // Changes whenever the answer to "which body is this area attached to" may
    // change anywhere: a body made, destroyed, switched on or off, an object
    // moved to another parent. Areas keep their body until it changes.
    static uint64_t AttachmentVersion();
    static void NoteAttachmentChanged();

    // Dynamic: forces, gravity and drag. Kinematic: moves only by its velocities
    // and Move calls. Static: never moves.
    enum class BodyType { Dynamic, Kinematic, Static };

    BodyType bodyType = BodyType::Dynamic;
    Vec2 velocity;             // world units per second
    float angularVelocity = 0; // degrees per second, counter-clockwise
    float drag = 0;
    float angularDrag = 0.05f;
    float gravityScale = 1;
    float mass = 1;
    float inertia = 1; // turns torque (degrees/s² per unit) into angular acceleration
    bool freezeRotation = false;

    bool isKinematic() const { return bodyType == BodyType::Kinematic; }
    void SetKinematic(bool kinematic) { bodyType = kinematic ? BodyType::Kinematic : BodyType::Dynamic; }

    // Forces and torques act during the next physics step only.
    void AddForce(Vec2 force) { force_ += force; }
    void AddTorque(float torque) { torque_ += torque; }
    // Puts the body there during the next physics step (instead of its velocity).
    void MovePosition(Vec2 worldPosition) { targetPosition_ = worldPosition; }
    void MoveRotation(float worldDegrees) { targetRotation_ = worldDegrees; }

    Vec2 position() const;
    float rotation() const;

    // One physics step; called by the physics system.
    void Integrate(float dt, Vec2 gravity);

    void OnEnable() override;
    void OnDisable() override;

private:
    void IntegrateVelocities(float dt, Vec2 gravity);
    void MoveBody(float dt);

    Vec2 force_;
    float torque_ = 0;
    std::optional<Vec2> targetPosition_;
    std::optional<float> targetRotation_;
};

} // namespace engine
