#include "engine/Routine.h"

#include "engine/RoutineScheduler.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    if (promise.parent) {
        promise.state->current = promise.parent;
        return promise.parent;
    }
    if (promise.state) promise.state->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = handle_.promise();
    child.parent = parent;
    child.state = parent.promise().state;
    child.state->current = handle_;
    child.state->wait = WaitKind::None;
    return handle_;
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineState* state = h.promise().state;
    state->current = h;
    state->wait = kind;
    state->condition = condition;
    const RoutineScheduler& scheduler = *state->scheduler;
    const Time& time = scheduler.time();
    switch (kind) {
        case WaitKind::Seconds: state->resumeAt = static_cast<double>(time.time) + seconds; break;
        case WaitKind::RealSeconds: state->resumeAt = static_cast<double>(time.unscaledTime) + seconds; break;
        default: break;
    }
    switch (kind) {
        case WaitKind::PhysicsStep: state->resumeStamp = scheduler.physicsSteps(); break;
        case WaitKind::EndOfFrame: state->resumeStamp = scheduler.endOfFrames(); break;
        default: state->resumeStamp = time.frameCount; break;
    }
}
} // namespace detail

} // namespace engine
