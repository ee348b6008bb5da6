#pragma once
// Moves the bodies and finds the contacts, once per physics step.
//
// Each step: every body integrates (in the order they were enabled), then every
// pair of enabled areas whose shapes overlap, and where at least one side is a
// trigger or belongs to a body, becomes a contact. Listeners on both objects hear
// Enter, Stay and Exit (see ContactListener.h). Pairs are reported once per step
// in a fixed order, whatever order the areas were made in. A sweep along x over
// the areas' bounds keeps the step cheap for a board full of pieces.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Collider2D.h"
#include "engine/Math.h"
#include "engine/WorldSystem.h"

namespace engine {

class Rigidbody2D;

class PhysicsSystem : public WorldSystem {
public:
    explicit PhysicsSystem(World& world) : WorldSystem(world) {}

    Vec2 gravity{0, -9.81f}; // world units per second squared
    // Whether overlap queries (and so taps on contact areas) see trigger areas.
    bool queriesHitTriggers = true;

    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void Register(Rigidbody2D& body);
    void Unregister(Rigidbody2D& body);

    void OnPhysicsStep(float fixedDeltaTime) override;

    // Enabled areas that contain the point / overlap the shape, in the order they were enabled.
    std::vector<Collider2D*> OverlapPoint(Vec2 worldPoint) const;
    std::vector<Collider2D*> OverlapCircle(Vec2 center, float radius) const;
    std::vector<Collider2D*> OverlapBox(Vec2 center, Vec2 size, float angleDegrees) const;

    bool IsTouching(const Collider2D& a, const Collider2D& b) const;
    std::size_t contactCount() const { return contacts_.size(); }

private:
    enum class ContactKind { Trigger, Collision };
    enum class Phase { Enter, Stay, Exit };
    using PairKey = std::pair<uint64_t, uint64_t>; // the two serials, lower first
    struct Contact {
        Collider2D* a;
        Collider2D* b;
        ContactKind kind;
        bool announced = false; // Enter has been delivered
    };
    struct Notice {
        PairKey key;
        Collider2D* a;
        Collider2D* b;
        ContactKind kind;
        Phase phase;
        bool done = false;
    };

    // An area as the sweep sees it this step, with its body looked up once.
    struct SweepEntry {
        Rect bounds;
        Collider2D::Shape shape;
        Collider2D* collider;
        Rigidbody2D* body;
        bool reaches; // a trigger or on a body: only pairs with such a side can touch
    };

    // Contacts sorted by their pair key.
    using ContactList = std::vector<std::pair<PairKey, Contact>>;

    void MoveBodies(float dt);
    void FindOverlaps(ContactList& found) const;
    void CollectEntries() const;
    static bool CanTouch(const SweepEntry& a, const SweepEntry& b);
    void CompareWithLastStep(const ContactList& now, std::vector<Notice>& notices) const;
    static ContactList::iterator FindContact(ContactList& list, const PairKey& key);
    static ContactList::const_iterator FindContact(const ContactList& list, const PairKey& key);
    void DeliverPending();
    static void TellBoth(const Notice& notice);
    static void Tell(Collider2D& self, Collider2D& other, ContactKind kind, Phase phase);
    static void TellListeners(const std::vector<std::shared_ptr<Component>>& components, Collider2D& other,
                              ContactKind kind, Phase phase);
    std::vector<Collider2D*> Query(const Collider2D::Shape& shape) const;

    static PairKey KeyOf(const Collider2D& a, const Collider2D& b);

    uint64_t nextSerial_ = 1;
    std::map<uint64_t, Collider2D*> colliders_; // by serial: the order they were enabled
    std::vector<Rigidbody2D*> bodies_;
    ContactList contacts_;
    ContactList found_;           // this step's contacts while they are compared with the last step's
    std::vector<Notice> pending_; // this step's notices while they are delivered
    bool delivering_ = false;
    // Kept from step to step so that a quiet step allocates nothing.
    mutable std::vector<SweepEntry> entries_;
    mutable std::vector<const SweepEntry*> open_;
    std::vector<Rigidbody2D*> moving_;
    std::vector<std::vector<std::shared_ptr<Component>>> spareListeners_;
};

} // namespace engine
