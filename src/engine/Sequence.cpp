/*
 * Builds a timeline by adding steps to the shared tween state. The running duration is where
 * appended steps go, and lastStepAt is where joined ones start. Calls on an empty sequence do
 * nothing.
 */
#include "engine/Sequence.h"

#include <algorithm>

namespace engine {

Sequence& Sequence::Append(Tween tween) {
    if (state()) Insert(state()->duration, std::move(tween));
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (state()) Insert(state()->lastStepAt, std::move(tween));
    return *this;
}

Sequence& Sequence::Insert(float at, Tween tween) {
    auto& self = state();
    const auto& child = tween.state();
    // A sequence can't contain itself, and a tween can belong to one sequence only.
    if (!self || !child || child == self || child->nested) return *this;
    child->nested = true;
    child->loops = std::max(child->loops, 1); // a step that never ends would hold the sequence for ever
    self->steps.push_back({at, child, nullptr, false});
    self->lastStepAt = at;
    // A tween at 0.3 with delay 0.1 and span 0.3 ends at 0.7; a shorter one joined to it leaves
    // that unchanged.
    self->duration = std::max(self->duration, at + child->delay + child->Span());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto& self = state(); self) self->duration += std::max(0.f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (state()) InsertCallback(state()->duration, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    if (auto& self = state(); self) {
        // Leaves lastStepAt alone, so a later Join still starts with the last tween.
        self->steps.push_back({at, nullptr, std::move(fn), false});
        self->duration = std::max(self->duration, at);
    }
    return *this;
}

} // namespace engine
