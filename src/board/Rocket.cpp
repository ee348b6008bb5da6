/*
 * Turns a rocket piece into a line sweep, alone or merged with a second bonus. Direction is kept
 * only as the transform's rotation, so the setter rotates the piece and later steps read the angle
 * back. A lone rocket goes from ActivateBonus to AnimateBonus, which adds up the line's score,
 * spawns the effect and passes the completion to it. A pair enters through
 * DoubleBonusStartAnimation, and two rockets then continue in a coroutine on the board. Values
 * needed from the piece must be read before it is finished or pooled.
 */
#include "board/Rocket.h"

#include <cmath>
#include <memory>

#include "board/BonusRocketEffectData.h"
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

namespace {
// An empty list gives 0; the pointers are dereferenced unchecked, so the list must hold no null
// entries.
int SumScores(const std::vector<Item*>& pieces) {
    int sum = 0;
    for (const Item* p : pieces) sum += p->score;
    return sum;
}
} // namespace

// A rocket from the pool points either way, half and half.
void Rocket::OnEnable() {
    SetHorizontal(world().random().Range(0, 2) != 1);
    BonusItem::OnEnable();
}

// The cosine makes 0 and 360 degrees equal, which comparing raw angles would not. The tolerance
// allows about 0.08 degrees of rounding; at -90 the cosine is near 0, so the answer is false.
bool Rocket::IsHorrizontal() const {
    const float right = std::cos(transform().rotation() * engine::Mathf::Deg2Rad);
    return std::fabs(right - 1.f) < 1e-6f;
}

void Rocket::SetHorizontal(bool horizontal) { Rotate(horizontal ? 0.f : -90.f); }

// The difference is taken in world space, so the piece's own rotation is already included. No
// child, or a local shift shorter than 0.00001 units, gives zero.
engine::Vec3 Rocket::GetOffset(const engine::Transform& transform) {
    const engine::Transform* picture = transform.GetChild(0);
    if (!picture || picture->localPosition.SqrLength() < 1e-10f) return {};
    return picture->position() - transform.position();
}

void Rocket::ActivateBonus(bool byTouch, Completion callback) {
    Completion done = BeginGoingOff(byTouch, std::move(callback));
    if (!done || doubleBonus) return;
    // Opens a new wave: a Snail hit at counter 5 refuses further hits until the counter reaches 6.
    if (auto* manager = LevelPlay::Current()) ++manager->moveCounter;
    // Must come before DestroyItemFinish, because it reads this piece's position, rotation and
    // cell.
    AnimateBonus(pos, std::move(done));
    DestroyItemFinish(); // the sweep flies on without the piece
}

void Rocket::AnimateBonus(Vector2Int cell, Completion callback) {
    auto* field = Field::Instance();
    auto* manager = LevelPlay::Current();
    PlayActivationSound();
    const bool horizontal = IsHorrizontal();
    // Summed before the triggers start, while the line's pieces are still on the board. A row is
    // picked by y, a column by x.
    const int sum = field ? SumScores(horizontal ? field->GetRow(cell.y) : field->GetColumn(cell.x)) : 0;
    engine::GameObject* effect =
        SpawnEffect(world(), "DoubleBonusPrefabs/RocketEffect", transform().position(), callback);
    if (!effect) return;
    auto* data = effect->GetComponent<BonusRocketEffectData>();
    effect->transform().SetRotation(transform().rotation());
    if (!data) {
        engine::Log::Error("DoubleBonusPrefabs/RocketEffect: no BonusRocketEffectData");
        // With no effect data to hold the completion, it is called here so that the waiting caller
        // still continues.
        if (callback) callback();
        return;
    }
    // Cell, completion and direction are all set before the triggers are started below.
    data->SetPos(pos);
    data->callBack = std::move(callback);
    if (!horizontal) data->SetVertical();
    data->StartTriggerAllRockets();
    if (manager) manager->ShowScorePop(sum, transform().position());
}

void Rocket::DoubleBonusStartAnimation(BonusItem* secondBonus, Completion callback, float time) {
    auto* field = Field::Instance();
    if (!secondBonus || !field) {
        if (callback) callback();
        return;
    }
    secondBonus->activated = true; // claimed by the pair: a blast on the way does nothing more
    if (secondBonus->type == BonusItemTypes::Rocket)
        field->StartCoroutine(AnimateRocketRocket(secondBonus, std::move(callback), time));
    else if (secondBonus->type == BonusItemTypes::Bomb)
        field->DestroyBombRocket(this, secondBonus, std::move(callback), time);
    else if (callback) callback();
}

// Runs on the board: both rockets leave the board at its end.
engine::Routine Rocket::AnimateRocketRocket(BonusItem* secondBonus, Completion callback, float time) {
    auto* field = Field::Instance();
    // The second rocket flies to where this one's picture is drawn, not to the cell centre, so the
    // two pictures meet.
    const engine::Vec3 meeting = transform().position() + GetOffset(transform());
    engine::TweenManager::Of(world()).Move(secondBonus->transform(), meeting, time);
    // Same duration as the move, so the effect appears as the second rocket arrives.
    co_await engine::WaitForSeconds(time);

    engine::GameObject* effect = SpawnEffect(world(), "DoubleBonusPrefabs/RocketRocket", meeting, callback);
    if (!effect) co_return;
    auto* data = effect->GetComponent<BonusRocketEffectData>();
    if (data) {
        data->bonusItems = {this, secondBonus};
        data->SetPos(pos);
        data->callBack = std::move(callback);
    } else if (callback) {
        callback();
    }

    // Signals: 1 fills the three columns, 2 the three rows, 0 shows what they are worth.
    struct Lists {
        std::vector<Item*> horizontal, vertical;
    };
    // Shared ownership keeps the lists alive for signals that arrive after this coroutine has
    // ended.
    auto lists = std::make_shared<Lists>();
    // Copied now, because both rockets are back in the pool by the time the signals fire.
    const Vector2Int cell = pos;
    const engine::Vec3 where = transform().position();
    const int ownScore = score;
    if (auto* timeline = effect->GetComponent<engine::Timeline>(); timeline && field && data) {
        timeline->onSignal.Subscribe(*data, [field, lists, cell, where, ownScore](int signal) {
            if (signal == 0) {
                if (auto* manager = LevelPlay::Current())
                    manager->ShowScorePop(SumScores(lists->horizontal) + SumScores(lists->vertical) + 2 * ownScore,
                                          where);
            } else if (signal == 1) {
                lists->horizontal = field->GetDoubleRocketLaunchHorizontal(cell);
            } else if (signal == 2) {
                lists->vertical = field->GetDoubleRocketLaunchVertical(cell);
            }
        });
    }
    secondBonus->PutBackIntoPool(0);
    PutBackIntoPool(0);
}

BW_REGISTER_COMPONENT(Rocket, "Rocket") { r.Base<BonusItem>(); }

} // namespace Zephrane::Scripts::Items::BonusItems
