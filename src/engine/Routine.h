#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning
// Routine that co_awaits waits:
//
//   Routine Field::RareUpdate() {
//       while (true) {
//           co_await WaitForSeconds(0.1f);
//           ...
//       }
//   }
//
// Started with Component::StartCoroutine, it runs at once up to its first wait
// and belongs to that component: it stops when the component's object goes
// inactive or is destroyed. Routines awaiting another routine resume when the
// inner one finishes. Write routines as member functions or free functions that
// take what they need by value: a coroutine lambda's captures die with the lambda.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Component;
class RoutineScheduler;

enum class WaitKind {
    None,        // running, or just started
    NextFrame,   // after the next frame's update
    Seconds,     // scaled game time
    RealSeconds, // unscaled time
    PhysicsStep, // after the next physics step
    EndOfFrame,  // after the frame is drawn
    Until,       // every frame until the condition holds
    While,       // every frame while the condition holds
};

struct RoutineState;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineState* state = nullptr;
        Handle parent{};

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

    // Awaiting a routine from another routine runs it to its end first.
    bool await_ready() const noexcept { return Done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle handle() const { return handle_; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

// What the scheduler keeps per started routine.
struct RoutineState {
    RoutineScheduler* scheduler = nullptr;
    Routine root;
    Routine::Handle current{}; // innermost suspended frame
    Component* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;     // for Seconds / RealSeconds
    int64_t resumeStamp = 0; // frame, physics step or end-of-frame count it waits past
    std::function<bool()> condition;
    bool running = false; // inside a resume right now
    bool stopRequested = false;
    bool finished = false;
};

// Returned by StartCoroutine; reads as not running once the routine ends or is stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const {
        auto s = state_.lock();
        return s && !s->finished && !s->stopRequested;
    }
    explicit operator bool() const { return IsRunning(); }
    const std::weak_ptr<RoutineState>& state() const { return state_; }

private:
    std::weak_ptr<RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
} // namespace detail

// Waits, in scaled game time.
inline detail::WaitAwaiter WaitForSeconds(float seconds) { return {WaitKind::Seconds, seconds, {}}; }
// Waits in real time, unaffected by the time scale.
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
// Resumes after the next frame's update.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline detail::WaitAwaiter WaitForFixedUpdate() { return {WaitKind::PhysicsStep, 0, {}}; }
inline detail::WaitAwaiter WaitForEndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// The condition must be trivially destructible (capture pointers, references
// and numbers, not shared_ptr or strings): the compiler we build with (GCC 12)
// destroys a lambda written inside a co_await expression one time too many,
// which is harmless only for such lambdas. Point at longer-lived state instead.
template <class F>
detail::WaitAwaiter WaitUntil(F condition) {
    static_assert(std::is_trivially_destructible_v<F>,
                  "WaitUntil: capture only pointers, references and numbers (see the note above)");
    return {WaitKind::Until, 0, std::function<bool()>(condition)};
}
template <class F>
detail::WaitAwaiter WaitWhile(F condition) {
    static_assert(std::is_trivially_destructible_v<F>,
                  "WaitWhile: capture only pointers, references and numbers (see the note above)");
    return {WaitKind::While, 0, std::function<bool()>(condition)};
}

} // namespace engine
