#pragma once
// A small particle effect: a burst when it plays, optionally a steady stream,
// particles flying out in a cone, pulled down by gravity, shrinking or growing
// over their life and fading at the end. Simulated here, with every draw from
// the world's random source, so a seeded game replays the same sparks; the
// front end draws particles() with the sprite, colour and sorting given here.
//
//   { "type": "ParticleSystem", "burstCount": 12, "lifetime": 0.6, "startSpeed": [2, 4],
//     "direction": 90, "spread": 360, "gravity": 9.8, "startColor": "#FFD040",
//     "startSize": 0.3, "sizeOverLife": [[0, 1], [1, 0]], "sprite": "spark",
//     "sortingLayerName": "Effects", "stopAction": "destroy" }
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Particle {
    Vec3 position; // world units (particles stay where they were emitted, whatever the emitter does)
    Vec3 velocity;
    float rotation = 0; // degrees
    float angularVelocity = 0;
    float size = 1; // world units, this frame
    float startSize = 1;
    Color color; // this frame
    Color startColor;
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component {
public:
    enum class StopAction { None, Disable, Destroy };

    int burstCount = 10;    // emitted at once by Play
    float rateOverTime = 0; // particles per second while emitting
    float duration = 1;     // seconds of emission (the stream)
    bool looping = false;
    float lifetime = 1;
    Vec2 startSpeed{1, 1}; // [min, max] world units per second
    float direction = 90;  // degrees, 90 is up
    float spread = 360;    // the cone's full width in degrees
    float gravity = 0;     // world units per second squared, downwards
    Color startColor = Color::White();
    Vec2 startSize{0.2f, 0.2f};  // [min, max]
    AnimationCurve sizeOverLife; // multiplier over normalised life; empty: constant 1
    Vec2 startRotation{0, 0};    // [min, max] degrees
    Vec2 angularVelocity{0, 0};  // [min, max] degrees per second
    bool fadeOut = true;         // alpha falls to 0 over the last quarter of a life
    int maxParticles = 500;
    bool playOnAwake = true; // plays whenever the object becomes active
    bool unscaledTime = false;
    StopAction stopAction = StopAction::None; // when a finished effect has no particle left
    std::string sprite;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    void Play();
    // Stops emitting; clear also removes the live particles.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    void SetColor(Color color) { startColor = color; }
    bool isEmitting() const { return emitting_; }
    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // One simulation step; Update calls it with the frame time.
    void Simulate(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EmitOne();
    void Age(Particle& p, float seconds) const;
    void EmitStream(float seconds);
    void FinishIfDone();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool played_ = false;
    float emitTime_ = 0;
    float emitDebt_ = 0; // fractional particles owed by the stream
};

} // namespace engine
