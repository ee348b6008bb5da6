#include "engine/Rigidbody2D.h"

#include <array>
#include <atomic>
#include <string_view>

#include "engine/ComponentRegistry.h"
#include "engine/PhysicsSystem.h"
#include "engine/World.h"

namespace engine {

namespace {
std::atomic<uint64_t> attachmentVersion{1};
} // namespace

uint64_t Rigidbody2D::AttachmentVersion() { return attachmentVersion.load(std::memory_order_relaxed); }
void Rigidbody2D::NoteAttachmentChanged() { attachmentVersion.fetch_add(1, std::memory_order_relaxed); }

Vec2 Rigidbody2D::position() const { return transform().position().xy(); }
float Rigidbody2D::rotation() const { return transform().rotation(); }

void Rigidbody2D::Integrate(float dt, Vec2 gravity) {
    if (bodyType == BodyType::Static) {
        force_ = {};
        torque_ = 0;
        targetPosition_.reset();
        targetRotation_.reset();
        return;
    }
    if (bodyType == BodyType::Dynamic) IntegrateVelocities(dt, gravity);
    if (freezeRotation) angularVelocity = 0;
    MoveBody(dt);
    force_ = {};
    torque_ = 0;
}

void Rigidbody2D::IntegrateVelocities(float dt, Vec2 gravity) {
    const float invMass = mass > 0 ? 1 / mass : 0;
    const float invInertia = inertia > 0 ? 1 / inertia : 0;
    velocity += (gravity * gravityScale + force_ * invMass) * dt;
    angularVelocity += torque_ * invInertia * dt;
    velocity = velocity * (1 / (1 + dt * drag));
    angularVelocity *= 1 / (1 + dt * angularDrag);
}

void Rigidbody2D::MoveBody(float dt) {
    Transform& t = transform();
    const Vec3 here = t.position();
    const Vec2 next = targetPosition_ ? *targetPosition_ : here.xy() + velocity * dt;
    t.SetPosition({next.x, next.y, here.z});
    if (targetRotation_) t.SetRotation(*targetRotation_);
    else if (angularVelocity != 0) t.SetRotation(t.rotation() + angularVelocity * dt);
    targetPosition_.reset();
    targetRotation_.reset();
}

void Rigidbody2D::OnEnable() {
    NoteAttachmentChanged();
    world().System<PhysicsSystem>().Register(*this);
}

void Rigidbody2D::OnDisable() {
    NoteAttachmentChanged();
    if (auto* physics = world().FindSystem<PhysicsSystem>()) physics->Unregister(*this);
}

namespace {
FieldError ReadBodyType(Rigidbody2D& body, const Json& j, FieldContext&) {
    constexpr std::array<std::string_view, 3> names{"Dynamic", "Kinematic", "Static"};
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() < 3) {
        body.bodyType = static_cast<Rigidbody2D::BodyType>(j.get<int>());
        return {};
    }
    if (j.is_string())
        for (std::size_t i = 0; i < names.size(); ++i)
            if (j.get<std::string>() == names[i]) {
                body.bodyType = static_cast<Rigidbody2D::BodyType>(i);
                return {};
            }
    return std::string("expected \"Dynamic\", \"Kinematic\" or \"Static\"");
}
} // namespace

BW_REGISTER_COMPONENT(Rigidbody2D, "Rigidbody2D") {
    r.Field("bodyType", std::function<FieldError(Rigidbody2D&, const Json&, FieldContext&)>(ReadBodyType));
    r.Field("isKinematic", std::function<FieldError(Rigidbody2D&, const Json&, FieldContext&)>(
                               [](Rigidbody2D& body, const Json& j, FieldContext& ctx) -> FieldError {
                                   bool kinematic = false;
                                   if (auto e = FieldCodec<bool>::Read(j, kinematic, ctx)) return e;
                                   body.SetKinematic(kinematic);
                                   return {};
                               }));
    r.Field("velocity", &Rigidbody2D::velocity);
    r.Field("angularVelocity", &Rigidbody2D::angularVelocity);
    r.Field("drag", &Rigidbody2D::drag);
    r.Field("angularDrag", &Rigidbody2D::angularDrag);
    r.Field("gravityScale", &Rigidbody2D::gravityScale);
    r.Field("mass", &Rigidbody2D::mass);
    r.Field("inertia", &Rigidbody2D::inertia);
    r.Field("freezeRotation", &Rigidbody2D::freezeRotation);
}

} // namespace engine
