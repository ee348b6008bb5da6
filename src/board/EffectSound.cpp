/*
 * Enabling the component plays its clip through the world's audio service; with no clip name or no
 * such service it stays silent.
 */
#include "board/EffectSound.h"

#include "engine/ComponentRegistry.h"
#include "engine/World.h"
#include "platform/Audio.h"

namespace Zephrane::Scripts::Items::BonusItems {

void EffectSound::OnEnable() {
    if (clip.empty()) return;
    if (auto* audio = world().Service<platform::Audio>()) audio->PlayOneShot(clip);
}

BW_REGISTER_COMPONENT(EffectSound, "EffectSound") { r.Field("clip", &EffectSound::clip); }

} // namespace Zephrane::Scripts::Items::BonusItems
