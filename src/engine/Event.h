#pragma once
// Typed multicast events. A listener is either tied to a component (it detaches
// itself when that component goes inactive or is destroyed) or held by a
// Subscription token that detaches it when the token goes away.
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

    // Listeners added during an invoke are called from the next invoke on;
    // listeners detached during an invoke are not called any more.
    void Invoke(Args... args) {
        Prune();
        auto slots = slots_;
        for (auto& slot : slots)
            if (slot.state->attached) slot.fn(args...);
    }

    void Clear() {
        for (auto& slot : slots_) slot.state->attached = false;
        slots_.clear();
    }

    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (auto& slot : slots_) n += slot.state->attached ? 1 : 0;
        return n;
    }

private:
    struct Slot {
        std::shared_ptr<SubscriptionState> state;
        Listener fn;
    };

    void Add(std::shared_ptr<SubscriptionState> state, Listener fn) {
        Prune();
        slots_.push_back({std::move(state), std::move(fn)});
    }
    void Prune() {
        std::erase_if(slots_, [](const Slot& s) { return !s.state->attached; });
    }

    std::vector<Slot> slots_;
};

} // namespace engine
