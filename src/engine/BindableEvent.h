/*
 * Joins two sets of receivers behind one Invoke: listeners subscribed from code run first, then
 * the persistent calls in list order. A single argument is handed to listeners as it is and
 * wrapped in Json for the calls. Reading the event from content fills the call list and leaves the
 * listeners alone.
 */
#pragma once
// A widget event (a button's click, a slider's change) that both code and content
// can listen to: code adds listeners, content lists persistent calls.
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Event.h"

namespace engine {

template <class... Args>
class BindableEvent {
public:
    static_assert(sizeof...(Args) <= 1, "content calls pass at most one value");

    Event<Args...> listeners;
    std::vector<PersistentCall> calls;

    [[nodiscard]] Subscription AddListener(typename Event<Args...>::Listener fn) {
        return listeners.Subscribe(std::move(fn));
    }
    void AddListener(Component& owner, typename Event<Args...>::Listener fn) {
        listeners.Subscribe(owner, std::move(fn));
    }
    // Calls that came from content stay and still fire on the next Invoke.
    void RemoveAllListeners() { listeners.Clear(); }

    void Invoke(Args... args) {
        listeners.Invoke(args...);
        for (const auto& call : calls) {
            // Decided at compile time, so an event without arguments never has to build a Json
            // value.
            if constexpr (sizeof...(Args) == 1) {
                const Json value(args...);
                call.Invoke(&value);
            } else {
                call.Invoke();
            }
        }
    }
};

template <class... Args>
struct HasOwnCodec<BindableEvent<Args...>> : std::true_type {};

template <class... Args>
struct FieldCodec<BindableEvent<Args...>> {
    static FieldError Read(const Json& j, BindableEvent<Args...>& out, FieldContext& ctx) {
        return FieldCodec<std::vector<PersistentCall>>::Read(j, out.calls, ctx);
    }
};

} // namespace engine
