#include "rewards/Tongue.h"

#include "engine/ComponentRegistry.h"
#include "engine/World.h"
#include "platform/Audio.h"

namespace Zephrane::Scripts::GameGUI::BonusSpin {

BW_REGISTER_COMPONENT(Tongue, "Tongue") {
    r.Field("clip", &Tongue::clip);
    r.Field("auSource", &Tongue::auSource);
}

void Tongue::OnCollisionEnter2D(engine::Collider2D&) {
    if (auto* audio = world().Service<platform::Audio>()) audio->PlayOneShot(clip, auSource);
}

void Tongue::OnTriggerEnter2D(engine::Collider2D& other) { OnCollisionEnter2D(other); }

} // namespace Zephrane::Scripts::GameGUI::BonusSpin
