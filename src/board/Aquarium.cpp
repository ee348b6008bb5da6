/*
 * Answers a hit by reporting one fish to the level while the piece stays where it is: both destroy
 * entry points end in DestroyObstacle, which does not call the base class. The field decides first
 * whether the fish target is still open. Then the sound, the sprite event, the pooled effect and
 * the piece's own animation follow in that order.
 */
#include "board/Aquarium.h"

#include "board/Field.h"
#include "board/LevelPlay.h"
#include "board/ObjectPooler.h"
#include "engine/ComponentRegistry.h"
#include "platform/Audio.h"

namespace Zephrane::Scripts::Items {

using LevelHandle::Field;
using LevelHandle::LevelPlay;

void Aquarium::DestroyItemStart(bool, float, bool, const std::string&, bool) { DestroyObstacle(this); }

void Aquarium::DestroyObstacle(Item*) {
    auto* field = Field::Instance();
    auto* manager = LevelPlay::Current();
    if (!field || !manager) return;
    const auto open = field->TargetStillOpen(fishSprite);
    if (!open || !*open) return; // no fish target on screen, or it is done: the hit is absorbed
    if (!audioSource.empty())
        if (auto* audio = world().Service<platform::Audio>()) audio->PlayOneShot(audioSource);
    const engine::Vec3 where = gameObject().transform().position();
    manager->DestroySpriteEvent(fishSprite, where.xy(), this);
    if (!fishEffect.empty())
        if (auto* pool = Pool::ObjectPooler::Instance())
            if (engine::GameObject* effect = pool->GetPooledObject(fishEffect, this, false, false)) {
                // A pooled effect may still carry the rotation of its last use, so it is placed
                // and straightened before it is switched on.
                effect->transform().SetPosition(where + engine::Vec3{0, 1, 0});
                effect->transform().localRotation = 0;
                effect->SetActive(true);
            }
    SetTrigger("fish");
}

BW_REGISTER_COMPONENT(Aquarium, "Aquarium") {
    r.Base<Item>();
    r.Field("fishSprite", &Aquarium::fishSprite);
    r.Field("fishEffect", &Aquarium::fishEffect);
    r.Field("audioSource", &Aquarium::audioSource);
}

} // namespace Zephrane::Scripts::Items
