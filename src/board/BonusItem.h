#pragma once
// A bonus piece: rocket, bomb or pinwheel. It goes off when tapped, when a blast
// or a sweep reaches it, or when the move sets off the pieces a pinwheel made;
// tapped next to another bonus it pairs with it instead of going off alone.
#include <functional>
#include <memory>
#include <vector>

#include "board/Item.h"
#include "engine/Math.h"

namespace Zephrane::Scripts::Items::BonusItems {

enum class BonusItemTypes : int32_t { Rocket = 0, Bomb = 1, Pinwheel = 2, None = 3 };

using Completion = std::function<void()>;

// How one checkout of a bonus piece went off: sequences that wait for "every
// piece has finished" hold these, since a piece can go back to the pool before
// its effect is over. Whether a piece is still the one a sequence started with
// is its handle's business (a Ref from an earlier checkout reads empty).
struct BonusLife {
    bool wentOff = false;            // ActivateBonus ran in this stay
    bool done = false;               // its effect is over and its completion was reported
    bool left = false;               // it went back to the pool without going off
    std::vector<Completion> waiters; // callers that found it already going off

    bool Finished() const { return done || left; }
};
using BonusLifeRef = std::shared_ptr<const BonusLife>;

class BonusItem : public Item {
public:
    BonusItemTypes type = BonusItemTypes::None;
    std::vector<engine::Vec3> childTransformsPositions;
    std::vector<engine::Vec3> childTransformsScale;
    bool doubleBonus = false;
    bool activated = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // A blast or a sweep reaching a bonus makes it go off first.
    void DestroyItemStart(bool noScore = false, float delay = 0, bool noEffect = false,
                          const std::string& effectName = "", bool destroyAround = false) override;

    // Goes off; callback is reported once, when the effect is over.
    virtual void ActivateBonus(bool byTouch, Completion callback);
    virtual void DoubleBonusStartAnimation(BonusItem* secondBonus, Completion callback, float time);
    virtual void AnimateBonus(Vector2Int cell, Completion callback);

    void PlayActivationSound();
    void CheckDoubleBonus(BonusItem* secondBonus, Completion callback);
    void ActivateDoubleBonus(Item* secondBonus, Completion callback);
    // A piece filter for pair blasts: present, explodable and neither of the pair.
    // The effect object of a blast or sweep, placed; when its template cannot be made the
    // error is logged and the callback runs at once, so the move never waits for it.
    static engine::GameObject* SpawnEffect(engine::World& world, const std::string& templateName, engine::Vec3 at,
                                           const std::function<void()>& callback);
    static bool NotAnyIsBonus(const Item* piece, const Item* firstBonus, const Item* secondBonus);

    BonusLifeRef Life() const { return life_; }
    static bool AllFinished(const std::vector<BonusLifeRef>& lives);

protected:
    // The common first step of every kind. Returns the once-only completion the
    // kind reports when its own effect is over, or nothing when the kind has
    // nothing more to do: the bonus paired up, or it was already going off (the
    // caller then hears the running effect's end).
    Completion BeginGoingOff(bool byTouch, Completion callback);
    void ReportToWaiters();

private:
    std::shared_ptr<BonusLife> life_ = std::make_shared<BonusLife>();
};

} // namespace Zephrane::Scripts::Items::BonusItems
