#pragma once
// Typed multicast events. A listener is either tied to a component (it detaches
// itself when that component goes inactive or is destroyed) or held by a
// Subscription token that detaches it when the token goes away.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;

// Shared between an event's slot and whoever may detach it.
struct SubscriptionState {
    bool attached = true;
};

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<SubscriptionState> state) : state_(std::move(state)) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Detach();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Detach(); }

    void Detach() {
        if (state_) state_->attached = false;
        state_.reset();
    }
    bool Attached() const { return state_ && state_->attached; }

private:
    std::shared_ptr<SubscriptionState> state_;
};

// Defined in Component.cpp: registers a subscription with its owner so the
// owner can detach it on deactivation or destruction.
void TieSubscriptionToOwner(Component& owner, std::shared_ptr<SubscriptionState> state);

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    // Listener that lives as long as the returned token.
    [[nodiscard]] Subscription Subscribe(Listener fn) {
        auto state = std::make_shared<SubscriptionState>();
        Add(state, std::move(fn));
        return Subscription(state);
    }

    // Listener owned by a component: detached when the component is disabled,
    // its object goes inactive, or it is destroyed.
    void Subscribe(Component& owner, Listener fn) {
        auto state = std::make_shared<SubscriptionState>();
        TieSubscriptionToOwner(owner, state);
        Add(state, std::move(fn));
    }

    void operator+=(Listener fn) { Add(std::make_shared<SubscriptionState>(), std::move(fn)); }

    Event() = default;
    // A copy shares the listeners, never the state of a running invoke.
    Event(const Event& other) : slots_(other.slots_), additionStamp_(NextAdditionStamp()) {
        slots_.insert(slots_.end(), other.added_.begin(), other.added_.end());
    }
    Event(Event&& other) noexcept : Event(static_cast<const Event&>(other)) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            slots_ = other.slots_;
            slots_.insert(slots_.end(), other.added_.begin(), other.added_.end());
            additionStamp_ = NextAdditionStamp();
        }
        return *this;
    }
    Event& operator=(Event&& other) noexcept { return *this = static_cast<const Event&>(other); }
    ~Event() {
        if (gone_) *gone_ = true;
    }

    // Listeners added during an invoke are called from the next invoke on;
    // listeners detached during an invoke are not called any more. The list is
    // walked in place: while any invoke runs, additions wait in a side list and
    // detached slots stay where they are, so no slot moves under a running
    // listener. A listener may even destroy the event it is called from.
    void Invoke(Args... args) {
        bool gone = false;
        bool* outer = gone_;
        gone_ = &gone;
        ++invoking_;
        const std::size_t count = slots_.size();
        for (std::size_t i = 0; i < count && i < slots_.size(); ++i) {
            if (!slots_[i].state->attached) continue;
            slots_[i].fn(args...);
            if (gone) break;
        }
        if (gone) {
            if (outer) *outer = true;
            return;
        }
        gone_ = outer;
        if (--invoking_ == 0) Settle();
    }

    void Clear() {
        for (auto& slot : slots_) slot.state->attached = false;
        for (auto& slot : added_) slot.state->attached = false;
        if (invoking_ == 0) {
            slots_.clear();
            added_.clear();
        }
    }

    // Changes whenever a listener is added (and on a copy): a sender that skips
    // repeating an unchanged value compares it to know whether someone new came.
    std::uint64_t AdditionStamp() const { return additionStamp_; }

    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (auto& slot : slots_) n += slot.state->attached ? 1 : 0;
        for (auto& slot : added_) n += slot.state->attached ? 1 : 0;
        return n;
    }

private:
    struct Slot {
        std::shared_ptr<SubscriptionState> state;
        Listener fn;
    };

    // Unique in the process, so two events never show the same stamp.
    static std::uint64_t NextAdditionStamp() {
        static std::atomic<std::uint64_t> stamps{0};
        return stamps.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    void Add(std::shared_ptr<SubscriptionState> state, Listener fn) {
        additionStamp_ = NextAdditionStamp();
        if (invoking_ > 0) {
            added_.push_back({std::move(state), std::move(fn)});
            return;
        }
        Prune();
        slots_.push_back({std::move(state), std::move(fn)});
    }
    void Prune() {
        std::erase_if(slots_, [](const Slot& s) { return !s.state->attached; });
    }
    // After the last running invoke: drop detached slots, take in the additions.
    void Settle() {
        Prune();
        for (auto& slot : added_)
            if (slot.state->attached) slots_.push_back(std::move(slot));
        added_.clear();
    }

    std::vector<Slot> slots_;
    std::vector<Slot> added_; // subscribed while an invoke was running
    std::uint64_t additionStamp_ = 0;
    int invoking_ = 0;
    bool* gone_ = nullptr; // set when the event is destroyed during an invoke
};

} // namespace engine
