#pragma once
// The wheel's pointer flap: ticks each time a peg of the wheel hits it. The
// bonus wheel turns on the canvas, where the engine has no contact areas, so
// the flap also reads the pegs passing under it from the wheel's angle: pegs
// evenly spaced, the first pegOffset degrees from the wheel's zero, the flap
// at pointerAngle (90: straight up). One tick a step at most, however fast the
// wheel turns.
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/ContactListener.h"
#include "engine/Ref.h"

namespace Zephrane::Scripts::GameGUI::BonusSpin {

class Tongue : public engine::Component, public engine::ContactListener {
public:
    std::string clip = "tick";
    float auSource = 1.0f; // the sound source's volume
    engine::Ref<engine::GameObject> wheel;
    int pegs = 8;
    float pegOffset = 22.5f;
    float pointerAngle = 90.0f;

    void FixedUpdate() override;
    void OnCollisionEnter2D(engine::Collider2D& other) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    // Which gap between two pegs is under the flap at this wheel angle (degrees).
    static long GapUnder(float wheelAngle, float pointerAngle, float pegOffset, int pegs);

private:
    std::optional<long> gap_;
};

} // namespace Zephrane::Scripts::GameGUI::BonusSpin
