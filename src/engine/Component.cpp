/*
 * Carries out a component's enabling, routines and delayed calls through the world its owner
 * object belongs to. Delayed and repeating calls are routines themselves, so they start through
 * StartCoroutine and are refused in the same way while the object is inactive. Without an owner,
 * switching enabled just records the flag, and stopping routines does nothing.
 */
#include "engine/Component.h"

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Rigidbody2D.h"
#include "engine/World.h"

namespace engine {

void TieSubscriptionToOwner(Component& owner, std::shared_ptr<SubscriptionState> state) {
    owner.subscriptions_.push_back(std::move(state));
}

void Component::DetachSubscriptions() {
    // The state is shared, so its other holders see the cleared flag; emptying the list only drops
    // this component's share.
    for (auto& s : subscriptions_) s->attached = false;
    subscriptions_.clear();
}

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
const std::string& Component::name() const { return owner_->name; }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Colliders keep the body they found until the attachment version changes. Switching a body on
    // or off can change which one is nearest, so they have to search again.
    if (dynamic_cast<Rigidbody2D*>(this)) Rigidbody2D::NoteAttachmentChanged();
    if (!owner_) return;
    if (value) {
        if (owner_->activeInHierarchy() && !owner_->constructing_) world().AwakeAndEnable(*this);
    } else {
        world().DisableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!owner_ || !owner_->activeInHierarchy()) {
        Log::Warning("routine not started: " + (owner_ ? owner_->name : std::string("?")) + " is inactive");
        return {};
    }
    return world().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    if (owner_) world().routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    if (owner_) world().routines().StopAll(this);
}

namespace {
Routine DelayedCall(std::function<void()> fn, float delay) {
    co_await WaitForSeconds(delay);
    fn();
}
// Calls keep to their schedule (delay, delay + repeat, ...) rather than
// drifting by a frame each time.
Routine RepeatingCall(std::function<void()> fn, const Time* time, float delay, float repeat) {
    // The next due time is counted from the last due time, not from the frame that ran the call.
    // Started at 10 with delay 2 and repeat 0.5, calls are due at 12, 12.5 and 13, even if the
    // first runs at 12.1.
    double next = static_cast<double>(time->time) + delay;
    while (true) {
        co_await WaitUntil([time, next] { return static_cast<double>(time->time) + 1e-6 >= next; });
        fn();
        next = repeat > 0 ? next + repeat : static_cast<double>(time->time);
    }
}
} // namespace

RoutineHandle Component::Invoke(std::function<void()> fn, float delaySeconds) {
    return StartCoroutine(DelayedCall(std::move(fn), delaySeconds));
}

RoutineHandle Component::InvokeRepeating(std::function<void()> fn, float delaySeconds, float repeatSeconds) {
    return StartCoroutine(RepeatingCall(std::move(fn), &world().time(), delaySeconds, repeatSeconds));
}

std::string_view Component::className() const {
    auto* table = ComponentRegistry::Get().ClassOf(*this);
    return table ? std::string_view(table->name()) : std::string_view("Component");
}

} // namespace engine
