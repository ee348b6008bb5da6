/*
 * Drives coroutines held as shared states in one list. Start runs a routine to its first wait,
 * then three passes per frame resume those whose wait is over. Each pass walks a Snapshot, so
 * routines may start or stop others meanwhile, and ends with Compact, which drops the finished
 * ones. A routine that is on the stack is never destroyed there: stopping it sets a flag that
 * Resume acts on once control returns.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>

namespace engine {

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid() || routine.Done()) return {};
    auto state = std::make_shared<RoutineState>();
    // The promise gets a raw pointer to its state, so these links must be in place before the
    // first Resume below.
    state->scheduler = this;
    state->owner = owner;
    state->root = std::move(routine);
    state->current = state->root.handle();
    state->root.handle().promise().state = state.get();
    routines_.push_back(state);
    RoutineHandle handle(state);
    Resume(*state);
    return handle;
}

void RoutineScheduler::Resume(RoutineState& state) {
    if (state.finished) return;
    // The old wait is cleared before resuming, because the routine may record its next one while
    // it runs; clearing afterwards would wipe that out.
    state.wait = WaitKind::None;
    state.condition = nullptr;
    state.running = true;
    state.current.resume();
    state.running = false;
    if (state.finished || state.stopRequested) Finish(state);
}

void RoutineScheduler::Finish(RoutineState& state) {
    // Marked first, so that a destructor in the dying frame which calls Stop on this routine finds
    // it finished and returns.
    state.finished = true;
    state.condition = nullptr;
    // Destroying the outermost frame also destroys every routine it awaits.
    Routine dead = std::move(state.root);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto state = handle.state().lock();
    if (!state || state->finished) return;
    if (state->running) {
        state->stopRequested = true; // it stops itself once it reaches its next wait
        return;
    }
    Finish(*state);
}

void RoutineScheduler::StopAll(const Component* owner) {
    // A stop can run destructors that stop other routines, so work on a copy.
    Snapshot snapshot(*this);
    for (auto& state : snapshot) {
        if (state->owner != owner || state->finished) continue;
        if (state->running) state->stopRequested = true;
        else Finish(*state);
    }
}

void RoutineScheduler::StopEverything() {
    Snapshot snapshot(*this);
    for (auto& state : snapshot)
        if (!state->finished && !state->running) Finish(*state);
    routines_.clear();
}

bool RoutineScheduler::ReadyAfterUpdate(RoutineState& state) const {
    // A stamp of 10 holds the routine through frame 10 and lets it go from frame 11. Waits for a
    // physics step or the end of the frame compare their stamps with other counters, so they are
    // refused below.
    if (time_.frameCount <= state.resumeStamp) return false;
    switch (state.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds: return static_cast<double>(time_.time) >= state.resumeAt;
        case WaitKind::RealSeconds: return static_cast<double>(time_.unscaledTime) >= state.resumeAt;
        // An empty condition counts as met, so such a wait can't hang.
        case WaitKind::Until: return !state.condition || state.condition();
        case WaitKind::While: return !state.condition || !state.condition();
        case WaitKind::PhysicsStep:
        case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void RoutineScheduler::ResumeAfterPhysicsStep() {
    // Counted before the walk: a stamp of 5 passes once the count is 6, and a routine stamped 6
    // during this pass waits for the next one.
    ++physicsSteps_;
    Snapshot snapshot(*this);
    for (auto& state : snapshot)
        if (!state->finished && !state->running && state->wait == WaitKind::PhysicsStep &&
            state->resumeStamp < physicsSteps_)
            Resume(*state);
    Compact();
}

void RoutineScheduler::ResumeAfterUpdate() {
    Snapshot snapshot(*this);
    for (auto& state : snapshot)
        if (!state->finished && !state->running && ReadyAfterUpdate(*state)) Resume(*state);
    Compact();
}

void RoutineScheduler::ResumeAtEndOfFrame() {
    ++endOfFrames_;
    Snapshot snapshot(*this);
    for (auto& state : snapshot)
        if (!state->finished && !state->running && state->wait == WaitKind::EndOfFrame &&
            state->resumeStamp < endOfFrames_)
            Resume(*state);
    Compact();
}

std::size_t RoutineScheduler::RunningCount() const {
    // Waiting routines count too; finished ones not yet compacted do not.
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->finished; }));
}

RoutineScheduler::Snapshot::Snapshot(RoutineScheduler& scheduler) : scheduler_(scheduler) {
    if (!scheduler_.spareSnapshots_.empty()) {
        // Takes over a spare list's capacity. Nested walks each need their own list, so the spares
        // grow to the deepest nesting reached.
        list_ = std::move(scheduler_.spareSnapshots_.back());
        scheduler_.spareSnapshots_.pop_back();
    }
    list_.assign(scheduler_.routines_.begin(), scheduler_.routines_.end());
}

RoutineScheduler::Snapshot::~Snapshot() {
    // Emptied before it is handed back, or the spare list would keep finished states alive; the
    // capacity stays.
    list_.clear();
    scheduler_.spareSnapshots_.push_back(std::move(list_));
}

void RoutineScheduler::Compact() {
    std::erase_if(routines_, [](auto& s) { return s->finished; });
}

} // namespace engine
