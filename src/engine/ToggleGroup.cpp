/*
 * Holds the toggles that have registered and enforces the one-on rule through their own setters. A
 * toggle asks MaySwitchOff before going off and calls NotifyToggleOn after going on; the loops
 * that switch toggles off lift the rule for their duration and then restore it.
 */
#include "engine/ToggleGroup.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/Toggle.h"

namespace engine {

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (auto* t : toggles_)
        if (t->isOn) on.push_back(t);
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allowed = allowSwitchOff;
    allowSwitchOff = true;
    // A copy, because a listener may enable or disable a toggle and so change toggles_ during the
    // loop.
    auto toggles = toggles_;
    for (auto* t : toggles) {
        if (notify) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::Register(Toggle& toggle) {
    // Registering twice leaves one entry, so a single Unregister is enough.
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.push_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) { std::erase(toggles_, &toggle); }

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // Switching the others off must not be refused for leaving none on: one is on.
    const bool allowed = allowSwitchOff;
    allowSwitchOff = true;
    auto toggles = toggles_;
    for (auto* other : toggles) {
        if (other == &toggle) continue;
        if (notify) other->SetIsOn(false);
        else other->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = allowed;
}

bool ToggleGroup::MaySwitchOff(const Toggle& toggle) const {
    if (allowSwitchOff) return true;
    // With A and B on, A may go off; with only A on, it may not.
    return std::any_of(toggles_.begin(), toggles_.end(), [&](const Toggle* t) { return t != &toggle && t->isOn; });
}

void ToggleGroup::Start() { EnsureValidState(); }

// Content may start with none or several on; keep the first that is on, or switch the first on.
void ToggleGroup::EnsureValidState() {
    auto on = ActiveToggles();
    // The first in registration order wins, and the others go off without notice. Switching on a
    // first toggle below does notify.
    if (on.size() > 1) NotifyToggleOn(*on.front(), false);
    if (on.empty() && !allowSwitchOff && !toggles_.empty()) toggles_.front()->SetIsOn(true);
}

BW_REGISTER_COMPONENT(ToggleGroup, "ToggleGroup") {
    r.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    r.Operation("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);
}

} // namespace engine
