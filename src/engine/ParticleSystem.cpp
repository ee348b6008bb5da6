/*
 * Spawns particles at the emitter's position and advances them by the frame time. Play resets the
 * emission clock and releases the burst; each Simulate then ages the live particles, removes
 * expired ones, adds what the stream owes and checks whether the effect has ended. New particles
 * therefore first move on the following step. Stop lets live particles run out unless told to
 * clear them, while disabling removes them at once.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {
namespace {
constexpr float kFadeShare = 0.25f; // the last quarter of a life fades out

float Between(Random& random, Vec2 range) {
    // Equal ends return without drawing a random number. Reversed ends are accepted: {4, 2} draws
    // between 2 and 4.
    return range.x == range.y ? range.x : random.Range(std::min(range.x, range.y), std::max(range.x, range.y));
}
} // namespace

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    emitting_ = false;
    particles_.clear();
}

void ParticleSystem::Play() {
    played_ = true;
    emitting_ = true;
    emitTime_ = 0;
    emitDebt_ = 0;
    // Live particles are kept, so playing again during an effect adds a second burst to them.
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // Particles beyond the cap are dropped, not postponed: with 495 alive and a cap of 500,
    // Emit(10) adds 5.
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    Random& random = world().effectsRandom();
    Particle p;
    p.position = transform().position();
    // The cone is centred on direction: 90 with a spread of 60 gives angles from 60 to 120
    // degrees.
    const float angle = (direction + random.Range(-spread / 2, spread / 2)) * Mathf::Deg2Rad;
    const float speed = Between(random, startSpeed);
    p.velocity = Vec3{std::cos(angle) * speed, std::sin(angle) * speed, 0};
    p.startSize = Between(random, startSize);
    // Set here because Age does not run before the particle can first be drawn.
    p.size = p.startSize * sizeOverLife.Evaluate(0, 1);
    p.rotation = Between(random, startRotation);
    p.angularVelocity = Between(random, angularVelocity);
    p.startColor = p.color = startColor;
    // Keeps the division by lifetime in Age defined when the setting is zero or negative.
    p.lifetime = std::max(lifetime, 1e-4f);
    particles_.push_back(p);
}

void ParticleSystem::Update() { Simulate(unscaledTime ? world().time().unscaledDeltaTime : world().time().deltaTime); }

void ParticleSystem::Simulate(float seconds) {
    // A zero step, as when time is paused, neither ages particles nor triggers the stop action.
    if (seconds <= 0) return;
    for (auto& p : particles_) Age(p, seconds);
    // Expired particles go before the stream emits, which frees their places under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (emitting_) EmitStream(seconds);
    FinishIfDone();
}

void ParticleSystem::Age(Particle& p, float seconds) const {
    p.age += seconds;
    // Velocity changes before position, so this step's gravity already affects this step's
    // movement.
    p.velocity.y -= gravity * seconds;
    p.position += p.velocity * seconds;
    p.rotation += p.angularVelocity * seconds;
    const float life = Mathf::Clamp01(p.age / p.lifetime);
    p.size = p.startSize * sizeOverLife.Evaluate(life, 1);
    // At life 0.9 the fade is 0.1 / 0.25 = 0.4. It multiplies the starting alpha, so the fade does
    // not compound from step to step.
    const float fade = fadeOut && life > 1 - kFadeShare ? (1 - life) / kFadeShare : 1.f;
    p.color = p.startColor.WithAlpha(p.startColor.a * fade);
}

void ParticleSystem::EmitStream(float seconds) {
    const float start = emitTime_;
    emitTime_ += seconds;
    if (!looping && emitTime_ >= duration) {
        // Only the part of the step inside the duration emits: with duration 1, start 0.9 and a
        // step of 0.25, 0.1 seconds count.
        seconds = std::max(0.f, duration - start);
        emitting_ = false;
    }
    // Carrying the fraction keeps the rate right at short steps: at 10 per second and 0.016
    // seconds, the debt reaches 1.12 on the seventh step, one particle is emitted and 0.12
    // remains.
    emitDebt_ += rateOverTime * seconds;
    const int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    Emit(due);
    if (looping && emitTime_ >= duration) {
        // Keeps the overshoot, so 1.05 with duration 1 continues from 0.05. A step spanning
        // several loops still gives one burst.
        emitTime_ = std::fmod(emitTime_, std::max(duration, 1e-4f));
        Emit(burstCount); // each loop starts with its burst
    }
}

void ParticleSystem::FinishIfDone() {
    if (!played_ || isPlaying()) return;
    // Cleared before acting, so later steps do not repeat the action until Play sets it again.
    // Particles from Emit alone do not trigger it.
    played_ = false;
    switch (stopAction) {
        case StopAction::None: break;
        case StopAction::Disable: gameObject().SetActive(false); break;
        case StopAction::Destroy: world().Destroy(gameObject()); break;
    }
}

namespace {
// A single number reads as that value at both ends of the range.
FieldError ReadRange(const Json& j, Vec2& range, FieldContext& ctx) {
    if (j.is_number()) {
        range = {j.get<float>(), j.get<float>()};
        return {};
    }
    return FieldCodec<Vec2>::Read(j, range, ctx);
}

FieldError ReadStopAction(ParticleSystem& ps, const Json& j, FieldContext&) {
    // A value that is not a string ends in the error below and leaves stopAction unchanged.
    const std::string name = j.is_string() ? j.get<std::string>() : "";
    if (name == "none") ps.stopAction = ParticleSystem::StopAction::None;
    else if (name == "disable") ps.stopAction = ParticleSystem::StopAction::Disable;
    else if (name == "destroy") ps.stopAction = ParticleSystem::StopAction::Destroy;
    else return std::string("expected \"none\", \"disable\" or \"destroy\"");
    return {};
}
} // namespace

BW_REGISTER_COMPONENT(ParticleSystem, "ParticleSystem") {
    r.Field("burstCount", &ParticleSystem::burstCount);
    r.Field("rateOverTime", &ParticleSystem::rateOverTime);
    r.Field("duration", &ParticleSystem::duration);
    r.Field("looping", &ParticleSystem::looping);
    r.Field("lifetime", &ParticleSystem::lifetime);
    r.Field("startSpeed",
            [](ParticleSystem& ps, const Json& j, FieldContext& ctx) { return ReadRange(j, ps.startSpeed, ctx); });
    r.Field("direction", &ParticleSystem::direction);
    r.Field("spread", &ParticleSystem::spread);
    r.Field("gravity", &ParticleSystem::gravity);
    r.Field("startColor", &ParticleSystem::startColor);
    r.Field("startSize",
            [](ParticleSystem& ps, const Json& j, FieldContext& ctx) { return ReadRange(j, ps.startSize, ctx); });
    r.Field("sizeOverLife", &ParticleSystem::sizeOverLife);
    r.Field("startRotation", &ParticleSystem::startRotation);
    r.Field("angularVelocity", &ParticleSystem::angularVelocity);
    r.Field("fadeOut", &ParticleSystem::fadeOut);
    r.Field("maxParticles", &ParticleSystem::maxParticles);
    r.Field("playOnAwake", &ParticleSystem::playOnAwake);
    r.Field("unscaledTime", &ParticleSystem::unscaledTime);
    r.Field("stopAction", std::function<FieldError(ParticleSystem&, const Json&, FieldContext&)>(ReadStopAction));
    r.Field("sprite", &ParticleSystem::sprite);
    r.Field("sortingLayerName", &ParticleSystem::sortingLayerName);
    r.Field("sortingOrder", &ParticleSystem::sortingOrder);
    r.Operation("Play", &ParticleSystem::Play);
    r.Operation("Stop", &ParticleSystem::Stop);
    r.Operation("Emit", &ParticleSystem::Emit);
    r.Operation("SetColor", &ParticleSystem::SetColor);
}

} // namespace engine
