#include "engine/PhysicsSystem.h"

#include <algorithm>

#include "engine/ContactListener.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody2D.h"
#include "engine/World.h"

namespace engine {

// ---------------------------------------------------------------- membership

void PhysicsSystem::Register(Collider2D& collider) {
    if (collider.contactSerial_ != 0) return;
    collider.contactSerial_ = nextSerial_++;
    colliders_[collider.contactSerial_] = &collider;
}

// The pairs of an area that goes away end now: later there is nothing left to
// name as "other". Its own object hears the exit only if it is still active
// (a collider switched off on a live object); an object being deactivated or
// destroyed hears nothing, like every inactive object. While the notices of a
// step are being delivered, the exits join the end of that list, so that both
// sides hear a pair's Enter before its Exit.
void PhysicsSystem::Unregister(Collider2D& collider) {
    if (collider.contactSerial_ == 0) return;
    for (auto& notice : pending_)
        if (!notice.done && notice.phase != Phase::Exit && (notice.a == &collider || notice.b == &collider))
            notice.done = true;
    std::vector<Notice> exits;
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        const Contact& c = it->second;
        if (c.a != &collider && c.b != &collider) {
            ++it;
            continue;
        }
        if (c.announced) exits.push_back({it->first, c.a, c.b, c.kind, Phase::Exit});
        it = contacts_.erase(it);
    }
    colliders_.erase(collider.contactSerial_);
    collider.contactSerial_ = 0;
    if (delivering_) {
        pending_.insert(pending_.end(), exits.begin(), exits.end());
        return;
    }
    for (const Notice& exit : exits) TellBoth(exit);
}

void PhysicsSystem::Register(Rigidbody2D& body) {
    if (std::find(bodies_.begin(), bodies_.end(), &body) == bodies_.end()) bodies_.push_back(&body);
}

void PhysicsSystem::Unregister(Rigidbody2D& body) { std::erase(bodies_, &body); }

// ---------------------------------------------------------------- the step

void PhysicsSystem::OnPhysicsStep(float fixedDeltaTime) {
    MoveBodies(fixedDeltaTime);
    FindOverlaps(found_);
    CompareWithLastStep(found_, pending_);
    for (auto& [key, contact] : found_)
        if (auto old = FindContact(contacts_, key); old != contacts_.end() && old->second.kind == contact.kind)
            contact.announced = old->second.announced;
    contacts_.swap(found_);
    DeliverPending();
}

void PhysicsSystem::MoveBodies(float dt) {
    moving_.assign(bodies_.begin(), bodies_.end());
    for (auto* body : moving_) body->Integrate(dt, gravity);
}

void PhysicsSystem::CollectEntries() const {
    entries_.clear();
    for (auto& [serial, collider] : colliders_) {
        Collider2D::Shape shape = collider->WorldShape();
        Rigidbody2D* body = collider->attachedRigidbody();
        entries_.push_back({shape.Bounds(), shape, collider, body, collider->isTrigger || body != nullptr});
    }
    // By left edge, then in the order the areas were enabled (std::stable_sort would allocate).
    std::sort(entries_.begin(), entries_.end(), [](const SweepEntry& l, const SweepEntry& r) {
        if (l.bounds.x != r.bounds.x) return l.bounds.x < r.bounds.x;
        return l.collider->contactSerial_ < r.collider->contactSerial_;
    });
}

// Sort the areas by the left edge of their bounds and sweep: an area only needs
// testing against those whose bounds still reach its left edge.
void PhysicsSystem::FindOverlaps(ContactList& found) const {
    CollectEntries();
    found.clear();
    open_.clear();
    for (const SweepEntry& entry : entries_) {
        std::erase_if(open_, [&](const SweepEntry* e) { return e->bounds.xMax() < entry.bounds.x; });
        for (const SweepEntry* other : open_) {
            if (!entry.reaches && !other->reaches) continue;
            if (other->bounds.yMax() < entry.bounds.y || entry.bounds.yMax() < other->bounds.y) continue;
            if (!CanTouch(entry, *other) || !entry.shape.Overlaps(other->shape)) continue;
            const PairKey key = KeyOf(*entry.collider, *other->collider);
            Collider2D* first =
                entry.collider->contactSerial_ < other->collider->contactSerial_ ? entry.collider : other->collider;
            Collider2D* second = first == entry.collider ? other->collider : entry.collider;
            const bool trigger = first->isTrigger || second->isTrigger;
            found.push_back({key, {first, second, trigger ? ContactKind::Trigger : ContactKind::Collision}});
        }
        open_.push_back(&entry);
    }
    std::sort(found.begin(), found.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
}

PhysicsSystem::ContactList::iterator PhysicsSystem::FindContact(ContactList& list, const PairKey& key) {
    auto it =
        std::lower_bound(list.begin(), list.end(), key, [](const auto& c, const PairKey& k) { return c.first < k; });
    return it != list.end() && it->first == key ? it : list.end();
}

PhysicsSystem::ContactList::const_iterator PhysicsSystem::FindContact(const ContactList& list, const PairKey& key) {
    auto it =
        std::lower_bound(list.begin(), list.end(), key, [](const auto& c, const PairKey& k) { return c.first < k; });
    return it != list.end() && it->first == key ? it : list.end();
}

bool PhysicsSystem::CanTouch(const SweepEntry& a, const SweepEntry& b) {
    if (&a.collider->gameObject() == &b.collider->gameObject()) return false;
    if (a.body && a.body == b.body) return false; // parts of one body do not touch each other
    return a.reaches || b.reaches;
}

// One notice per pair, in pair order: Exit for pairs gone (or turned from
// trigger to solid), Enter for new ones, Stay for the rest.
void PhysicsSystem::CompareWithLastStep(const ContactList& now, std::vector<Notice>& notices) const {
    notices.clear();
    auto old = contacts_.begin();
    auto fresh = now.begin();
    while (old != contacts_.end() || fresh != now.end()) {
        const bool takeOld = fresh == now.end() || (old != contacts_.end() && old->first < fresh->first);
        const bool takeNew = old == contacts_.end() || (fresh != now.end() && fresh->first < old->first);
        if (takeOld) {
            if (old->second.announced)
                notices.push_back({old->first, old->second.a, old->second.b, old->second.kind, Phase::Exit});
            ++old;
        } else if (takeNew) {
            notices.push_back({fresh->first, fresh->second.a, fresh->second.b, fresh->second.kind, Phase::Enter});
            ++fresh;
        } else {
            const Contact& was = old->second;
            const Contact& is = fresh->second;
            if (was.kind != is.kind && was.announced)
                notices.push_back({old->first, was.a, was.b, was.kind, Phase::Exit});
            const bool continues = was.kind == is.kind && was.announced;
            notices.push_back({fresh->first, is.a, is.b, is.kind, continues ? Phase::Stay : Phase::Enter});
            ++old;
            ++fresh;
        }
    }
}

// Listeners may switch areas off or move objects while they hear a notice; an
// area switched off takes its remaining notices with it (see Unregister).
void PhysicsSystem::DeliverPending() {
    delivering_ = true;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (pending_[i].done) continue;
        pending_[i].done = true;
        const Notice notice = pending_[i];
        if (notice.phase == Phase::Enter)
            if (auto it = FindContact(contacts_, notice.key); it != contacts_.end()) it->second.announced = true;
        TellBoth(notice);
    }
    pending_.clear();
    delivering_ = false;
}

void PhysicsSystem::TellBoth(const Notice& notice) {
    Tell(*notice.a, *notice.b, notice.kind, notice.phase);
    Tell(*notice.b, *notice.a, notice.kind, notice.phase);
}

void PhysicsSystem::Tell(Collider2D& self, Collider2D& other, ContactKind kind, Phase phase) {
    // Listeners may add or remove components: walk a copy, lent from spare storage.
    auto& spare = self.world().System<PhysicsSystem>().spareListeners_;
    std::vector<std::shared_ptr<Component>> components;
    if (!spare.empty()) {
        components = std::move(spare.back());
        spare.pop_back();
    }
    components.assign(self.gameObject().components().begin(), self.gameObject().components().end());
    TellListeners(components, other, kind, phase);
    components.clear();
    self.world().System<PhysicsSystem>().spareListeners_.push_back(std::move(components));
}

void PhysicsSystem::TellListeners(const std::vector<std::shared_ptr<Component>>& components, Collider2D& other,
                                  ContactKind kind, Phase phase) {
    for (auto& component : components) {
        if (!component->isActiveAndEnabled()) continue;
        auto* listener = dynamic_cast<ContactListener*>(component.get());
        if (!listener) continue;
        if (kind == ContactKind::Trigger) {
            if (phase == Phase::Enter) listener->OnTriggerEnter2D(other);
            else if (phase == Phase::Stay) listener->OnTriggerStay2D(other);
            else listener->OnTriggerExit2D(other);
        } else {
            if (phase == Phase::Enter) listener->OnCollisionEnter2D(other);
            else if (phase == Phase::Stay) listener->OnCollisionStay2D(other);
            else listener->OnCollisionExit2D(other);
        }
    }
}

PhysicsSystem::PairKey PhysicsSystem::KeyOf(const Collider2D& a, const Collider2D& b) {
    return std::minmax(a.contactSerial_, b.contactSerial_);
}

// ---------------------------------------------------------------- queries

std::vector<Collider2D*> PhysicsSystem::OverlapPoint(Vec2 worldPoint) const {
    std::vector<Collider2D*> out;
    for (auto& [serial, collider] : colliders_) {
        if (collider->isTrigger && !queriesHitTriggers) continue;
        if (collider->OverlapPoint(worldPoint)) out.push_back(collider);
    }
    return out;
}

std::vector<Collider2D*> PhysicsSystem::OverlapCircle(Vec2 center, float radius) const {
    Collider2D::Shape shape;
    shape.kind = Collider2D::Shape::Kind::Circle;
    shape.center = center;
    shape.radius = radius;
    return Query(shape);
}

std::vector<Collider2D*> PhysicsSystem::OverlapBox(Vec2 center, Vec2 size, float angleDegrees) const {
    Collider2D::Shape shape;
    shape.kind = Collider2D::Shape::Kind::Box;
    shape.center = center;
    shape.halfExtents = size / 2;
    shape.angle = angleDegrees;
    return Query(shape);
}

std::vector<Collider2D*> PhysicsSystem::Query(const Collider2D::Shape& shape) const {
    std::vector<Collider2D*> out;
    for (auto& [serial, collider] : colliders_) {
        if (collider->isTrigger && !queriesHitTriggers) continue;
        if (collider->WorldShape().Overlaps(shape)) out.push_back(collider);
    }
    return out;
}

bool PhysicsSystem::IsTouching(const Collider2D& a, const Collider2D& b) const {
    if (a.contactSerial_ == 0 || b.contactSerial_ == 0) return false;
    return FindContact(contacts_, KeyOf(a, b)) != contacts_.end();
}

} // namespace engine
