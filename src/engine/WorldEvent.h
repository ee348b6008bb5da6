#pragma once
// Events and hooks that belong to a world. They are declared as static members
// like plain events, so call sites read the same
// (LevelManager::OnGamestateChanged.Subscribe(*this, ...), ...Invoke(state)),
// but every world keeps its own listeners: each test, each play of the level
// tool and each run of the game starts with none.
#include <cstddef>
#include <functional>
#include <utility>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/World.h"

namespace engine {

template <class... Args>
class WorldEvent {
public:
    using Listener = typename Event<Args...>::Listener;

    // This event's listeners in one world.
    Event<Args...>& In(World& world) const { return world.Keyed<Event<Args...>>(this); }

    [[nodiscard]] Subscription Subscribe(Listener fn) const { return In(World::Current()).Subscribe(std::move(fn)); }
    void Subscribe(Component& owner, Listener fn) const { In(owner.world()).Subscribe(owner, std::move(fn)); }
    void operator+=(Listener fn) const { In(World::Current()) += std::move(fn); }
    // Outside any world there is nobody to tell.
    void Invoke(Args... args) const {
        if (auto* world = World::CurrentOrNull()) In(*world).Invoke(args...);
    }
    void Clear() const {
        if (auto* world = World::CurrentOrNull()) In(*world).Clear();
    }
    std::size_t ListenerCount() const {
        auto* world = World::CurrentOrNull();
        return world ? In(*world).ListenerCount() : 0;
    }
};

// One function a screen sets for the current world (the in-game booster that
// takes the next tapped piece ...); unset in every new world.
template <class Signature>
class WorldHook;

template <class R, class... Args>
class WorldHook<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    Function& In(World& world) const { return world.Keyed<Function>(this); }

    const WorldHook& operator=(Function fn) const {
        In(World::Current()) = std::move(fn);
        return *this;
    }
    explicit operator bool() const {
        auto* world = World::CurrentOrNull();
        return world && static_cast<bool>(In(*world));
    }
    R operator()(Args... args) const { return In(World::Current())(std::forward<Args>(args)...); }
};

} // namespace engine
