/*
 * Holds the steps bonus pieces share. ActivateBonus calls BeginGoingOff, which claims the piece
 * and then either pairs it with a neighbour or returns the completion to report at the effect's
 * end. A BonusLife record, replaced on each enable, tells how the current stay went and queues
 * callers that arrive late. They are answered when the effect ends, or when the piece leaves
 * without going off.
 */
#include "board/BonusItem.h"

#include <array>

#include "board/Field.h"
#include "board/LevelPlay.h"
#include "board/NextRandom.h"
#include "board/OverlapItem.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "platform/Audio.h"

namespace Zephrane::Scripts::Items::BonusItems {

using LevelHandle::Field;
using LevelHandle::LevelPlay;

void BonusItem::Awake() {
    Item::Awake();
    // This is the rest pose that OnEnable restores, so it must be taken before an animation moves
    // the parts.
    childTransformsPositions.clear();
    childTransformsScale.clear();
    for (auto* child : transform().children()) {
        childTransformsPositions.push_back(child->localPosition);
        childTransformsScale.push_back(child->localScale);
    }
}

// Pair animations move and scale the parts; a piece from the pool starts clean.
void BonusItem::OnEnable() {
    doubleBonus = false;
    activated = false;
    // A new record instead of a reset one: sequences still holding the old record go on seeing how
    // the earlier stay ended.
    life_ = std::make_shared<BonusLife>();
    const auto& children = transform().children();
    for (std::size_t i = 0; i < children.size() && i < childTransformsPositions.size(); ++i) {
        children[i]->localPosition = childTransformsPositions[i];
        children[i]->localScale = childTransformsScale[i];
    }
    Item::OnEnable();
}

void BonusItem::OnDisable() {
    Item::OnDisable();
    // A piece that went off reports through its own completion, even from the pool. A partner
    // claimed by a pair has activated set but not wentOff, so its waiters are released here.
    if (!life_->wentOff && !life_->left) {
        life_->left = true;
        ReportToWaiters();
    }
}

void BonusItem::ReportToWaiters() {
    // The list is moved out first, so a waiter that reaches this piece again cannot disturb the
    // loop.
    auto waiters = std::move(life_->waiters);
    life_->waiters.clear();
    for (auto& w : waiters)
        if (w) w();
}

void BonusItem::DestroyItemStart(bool, float, bool, const std::string&, bool) {
    if (activated) return;
    auto self = ref<BonusItem>();
    // By the time the effect ends, the piece may be gone, pooled, or replaced in its cell by
    // another. Each case is checked, so that only the piece still lying there is finished.
    ActivateBonus(false, [self] {
        BonusItem* piece = self.get();
        if (!piece || !piece->gameObject().activeInHierarchy()) return;
        auto* field = Field::Instance();
        if (field && field->GetItem(piece->pos) != piece) return;
        piece->DestroyItemFinish();
    });
}

Completion BonusItem::BeginGoingOff(bool byTouch, Completion callback) {
    if (activated) {
        // Already going off (a second tap, or a list reaching a piece a pair claimed):
        // the caller hears the end of what is running.
        if (life_->Finished()) {
            if (callback) callback();
        } else if (callback) {
            life_->waiters.push_back(std::move(callback));
        }
        return {};
    }
    // Set before the pairing or the effect starts, so a blast coming back to this piece finds it
    // claimed and does not start it again.
    activated = true;
    life_->wentOff = true;
    std::shared_ptr<BonusLife> stay = life_;
    // Captures the life record instead of the piece, so it still works after the piece is pooled.
    // done is set before the callback runs, which makes a second or nested call return at once.
    Completion once = [stay, callback = std::move(callback)] {
        if (stay->done) return;
        stay->done = true;
        auto waiters = std::move(stay->waiters);
        stay->waiters.clear();
        if (callback) callback();
        for (auto& w : waiters)
            if (w) w();
    };

    auto* field = Field::Instance();
    std::vector<BonusItem*> neighbours;
    if (field)
        for (Item* near : field->GetItemsCross(*this))
            if (near && near->bonus && near != this) neighbours.push_back(near->bonus);
    // Only a tap pairs; a bonus reached by a blast goes off alone even beside another one. Among
    // several neighbours one is drawn with the world's random source.
    if (byTouch && !neighbours.empty()) {
        if (auto* manager = LevelPlay::Current()) ++manager->moveCounter;
        BonusItem* partner = LevelHandle::NextRandom(world().random(), neighbours);
        CheckDoubleBonus(partner, once);
        doubleBonus = true;
        return {};
    }
    PlayActivationSound();
    return once;
}

// A kind without steps of its own simply leaves the board.
void BonusItem::ActivateBonus(bool byTouch, Completion callback) {
    Completion done = BeginGoingOff(byTouch, std::move(callback));
    if (!done || doubleBonus) return;
    DestroyItemFinish();
    done();
}

// The default does not run the callback, so a kind that CheckDoubleBonus sends here must override
// this and report the end itself.
void BonusItem::DoubleBonusStartAnimation(BonusItem*, Completion, float) {}

void BonusItem::AnimateBonus(Vector2Int, Completion) {}

engine::GameObject* BonusItem::SpawnEffect(engine::World& world, const std::string& templateName, engine::Vec3 at,
                                           const std::function<void()>& callback) {
    auto built = world.Instantiate(templateName);
    if (!built) {
        engine::Log::Error(built.error());
        if (callback) callback();
        return nullptr;
    }
    built.value()->transform().SetPosition(at);
    return built.value();
}

void BonusItem::PlayActivationSound() {
    if (activateSound.empty()) return;
    if (auto* audio = world().Service<platform::Audio>()) audio->PlayOneShot(activateSound);
}

void BonusItem::CheckDoubleBonus(BonusItem* secondBonus, Completion callback) {
    if (!secondBonus) return;
    auto* field = Field::Instance();
    if (field) {
        // A negative index turns into a huge unsigned number and fails the size check, so no cover
        // is looked up.
        const auto slot = static_cast<std::size_t>(secondBonus->index);
        if (slot < field->overlapItems.size())
            if (OverlapItem* overlay = field->overlapItems[slot]; overlay && overlay->gameObject().activeInHierarchy())
                overlay->destroyWithItem = true;
    }
    const BonusItemTypes mine = type, theirs = secondBonus->type;
    using T = BonusItemTypes;
    // Two bombs get 0.5 for their meeting, the other animated pairs 0.3. When a bomb or rocket has
    // drawn a pinwheel, the pinwheel takes the lead and is activated as if touched, with this
    // piece's completion passed on.
    if (mine == T::Bomb && theirs == T::Bomb) DoubleBonusStartAnimation(secondBonus, std::move(callback), 0.5f);
    else if ((mine == T::Bomb || mine == T::Rocket) && theirs == T::Pinwheel)
        secondBonus->ActivateBonus(true, std::move(callback));
    else if (mine == T::Bomb && theirs == T::Rocket) DoubleBonusStartAnimation(secondBonus, std::move(callback), 0.3f);
    else if (mine == T::Rocket && (theirs == T::Bomb || theirs == T::Rocket))
        DoubleBonusStartAnimation(secondBonus, std::move(callback), 0.3f);
    else if (mine == T::Pinwheel) DoubleBonusStartAnimation(secondBonus, std::move(callback), 0.3f);
    else if (callback) callback(); // nothing pairs with this kind: the move must not wait forever
}

void BonusItem::ActivateDoubleBonus(Item* secondBonus, Completion callback) {
    if (auto* field = Field::Instance()) field->DestroyBombBomb(pos, this, secondBonus, std::move(callback));
}

// Either bonus may be null: piece is known to be present by then, so it cannot equal a null one.
bool BonusItem::NotAnyIsBonus(const Item* piece, const Item* firstBonus, const Item* secondBonus) {
    return piece && piece->explodable && piece != firstBonus && piece != secondBonus;
}

// An empty list counts as finished, and so does a null entry, so a sequence with nothing to wait
// for goes straight on.
bool BonusItem::AllFinished(const std::vector<BonusLifeRef>& lives) {
    for (const auto& life : lives)
        if (life && !life->Finished()) return false;
    return true;
}

BW_REGISTER_COMPONENT(BonusItem, "BonusItem") {
    r.Base<Item>();
    // The names stand in the order of the enum's values, Rocket 0 to None 3; keep both in step.
    r.Field("bonusType", [](BonusItem& b, const engine::Json& j, engine::FieldContext&) -> engine::FieldError {
        static constexpr std::array<std::string_view, 4> names{"Rocket", "Bomb", "Pinwheel", "None"};
        return engine::ReadNamedEnum(j, b.type, names);
    });
}

} // namespace Zephrane::Scripts::Items::BonusItems
