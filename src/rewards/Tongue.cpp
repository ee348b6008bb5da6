/*
 * Plays a tick when a peg of the turning wheel passes the pointer. FixedUpdate turns the wheel's
 * angle into a gap number and compares it with the one kept from the step before, while the
 * contact callbacks play the same sound directly.
 */
#include "rewards/Tongue.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "platform/Audio.h"

namespace Zephrane::Scripts::GameGUI::BonusSpin {

BW_REGISTER_COMPONENT(Tongue, "Tongue") {
    r.Field("clip", &Tongue::clip);
    r.Field("auSource", &Tongue::auSource);
    r.Field("wheel", &Tongue::wheel);
    r.Field("pegs", &Tongue::pegs);
    r.Field("pegOffset", &Tongue::pegOffset);
    r.Field("pointerAngle", &Tongue::pointerAngle);
}

// Numbered round the wheel, 0 to pegs - 1, whether its angle is kept within one turn or not.
long Tongue::GapUnder(float wheelAngle, float pointer, float offset, int pegCount) {
    const double spacing = 360.0 / pegCount;
    const long gap = static_cast<long>(std::floor((static_cast<double>(pointer) - offset - wheelAngle) / spacing));
    // C++ remainders keep the sign, so pegCount is added before the second one. With 8 pegs,
    // offset 22.5 and pointer 90, angle 0 gives 67.5 / 45, gap 1; angle 90 gives -0.5, floored to
    // -1, gap 7.
    return ((gap % pegCount) + pegCount) % pegCount;
}

void Tongue::FixedUpdate() {
    const engine::GameObject* turning = wheel.get();
    if (!turning || pegs <= 0) return;
    const long gap = GapUnder(turning->transform().localRotation, pointerAngle, pegOffset, pegs);
    // The first reading has nothing to compare with, so it is stored without a tick.
    const bool passed = gap_ && *gap_ != gap;
    gap_ = gap;
    if (passed)
        if (auto* audio = world().Service<platform::Audio>()) audio->PlayOneShot(clip, auSource);
}

void Tongue::OnCollisionEnter2D(engine::Collider2D&) {
    if (auto* audio = world().Service<platform::Audio>()) audio->PlayOneShot(clip, auSource);
}

void Tongue::OnTriggerEnter2D(engine::Collider2D& other) { OnCollisionEnter2D(other); }

} // namespace Zephrane::Scripts::GameGUI::BonusSpin
