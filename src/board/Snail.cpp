#include "board/Snail.h"

#include "board/LevelPlay.h"
#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "platform/Audio.h"

namespace Zephrane::Scripts::Items {

// A neighbour counts once per wave as well: two blocks of one group beside the
// snail are one hit, not two.
void Snail::DestroyObstacle(Item* itemDestroyed) {
    if (itemDestroyed != this && !FirstHitThisWave()) return;
    hp -= 1;
    if (hp < 1) {
        Item::DestroyObstacle(itemDestroyed);
    } else {
        if (!audioSource.empty())
            if (auto* audio = world().Service<platform::Audio>()) audio->PlayOneShot(audioSource);
        if (eyeAnimator) eyeAnimator->SetTrigger("wake");
    }
    SetTrigger("scale");
}

void Snail::DestroyItemStart(bool noScore, float delay, bool noEffect, const std::string& effectName,
                             bool destroyAround) {
    if (hp < 1) {
        latestMoveCounter = 0;
        Item::DestroyItemStart(noScore, delay, noEffect, effectName, destroyAround);
        return;
    }
    if (FirstHitThisWave()) DestroyObstacle(this);
}

// One hit per move wave, however many bonuses or blocks reach it.
bool Snail::FirstHitThisWave() {
    auto* manager = LevelHandle::LevelPlay::Current();
    const int moveCounter = manager ? manager->moveCounter : 0;
    if (latestMoveCounter > 0 && moveCounter <= latestMoveCounter) return false;
    latestMoveCounter = moveCounter;
    return true;
}

BW_REGISTER_COMPONENT(Snail, "Snail") {
    r.Base<Item>();
    r.Field("eyeAnimator", &Snail::eyeAnimator);
    r.Field("hp", &Snail::hp);
    r.Field("audioSource", &Snail::audioSource);
}

} // namespace Zephrane::Scripts::Items
