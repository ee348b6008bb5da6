/*
 * Sets off a bomb alone or as the piece that leads a pair. Alone, it has the field blast around it
 * and reports its end in the same call. With a second bomb, the two meet, an effect is spawned and
 * its signal 1 starts the larger blast; a rocket partner is handed to the field.
 */
#include "board/Bomb.h"

#include "board/Field.h"
#include "board/LevelPlay.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Timeline.h"
#include "engine/Transform.h"
#include "engine/TweenManager.h"

namespace Zephrane::Scripts::Items::BonusItems {

using LevelHandle::Field;
using LevelHandle::LevelPlay;

void Bomb::ActivateBonus(bool byTouch, Completion callback) {
    Completion done = BeginGoingOff(byTouch, std::move(callback));
    // An empty completion means the bomb paired up or was already going off. Pairing has counted
    // its move, so going on would count one tap twice.
    if (!done || doubleBonus) return;
    if (auto* manager = LevelPlay::Current()) ++manager->moveCounter;
    if (auto* field = Field::Instance()) field->DestroyAround(this);
    done();
}

void Bomb::DoubleBonusStartAnimation(BonusItem* secondBonus, Completion callback, float time) {
    auto* field = Field::Instance();
    if (!secondBonus || !field) {
        if (callback) callback();
        return;
    }
    if (secondBonus->type == BonusItemTypes::Bomb) {
        // Claims the partner, so a blast that reaches it meanwhile does not set it off by itself.
        secondBonus->activated = true;
        field->StartCoroutine(AnimateBombBomb(secondBonus, std::move(callback), time));
    } else if (secondBonus->type == BonusItemTypes::Rocket) {
        secondBonus->activated = true;
        field->DestroyBombRocket(this, secondBonus, std::move(callback), time);
    } else if (callback) {
        callback();
    }
}

// Runs on the board: both bombs go back to the pool before the blast signal comes.
engine::Routine Bomb::AnimateBombBomb(BonusItem* secondBonus, Completion callback, float time) {
    const engine::Vec3 meeting = transform().position();
    engine::TweenManager::Of(world()).Move(secondBonus->transform(), meeting, time);
    co_await engine::WaitForSeconds(time);

    engine::GameObject* effect = SpawnEffect(world(), "DoubleBonusPrefabs/BombBomb", meeting, callback);
    // SpawnEffect has already run the callback when it returns null, so it must not be called
    // again here.
    if (!effect) co_return;
    auto* timeline = effect->GetComponent<engine::Timeline>();
    if (!timeline) {
        engine::Log::Error("DoubleBonusPrefabs/BombBomb: no Timeline to raise the blast");
        if (callback) callback();
        co_return;
    }
    // Copied now, because this bomb is back in the pool when the signal comes and its pos may have
    // changed.
    const Vector2Int cell = pos;
    // Shared so that the handler can empty it: a repeated signal 1 then finds nothing and starts
    // no second blast.
    auto pending = std::make_shared<Completion>(std::move(callback));
    timeline->onSignal.Subscribe(*timeline, [cell, pending](int signal) {
        if (signal != 1 || !*pending) return;
        Completion done = std::move(*pending);
        *pending = nullptr;
        // Both bombs are back in the pool by now: the blast goes off from their cell.
        if (auto* field = Field::Instance()) field->DestroyBombBomb(cell, nullptr, nullptr, std::move(done));
    });
    secondBonus->PutBackIntoPool(0);
    PutBackIntoPool(0);
}

BW_REGISTER_COMPONENT(Bomb, "Bomb") { r.Base<BonusItem>(); }

} // namespace Zephrane::Scripts::Items::BonusItems
