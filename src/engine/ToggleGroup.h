#pragma once
// Keeps at most one of its toggles on (the withdrawal market choice). Unless
// allowSwitchOff, one is always on: clicking the one that is on keeps it on, and
// at start the first toggle is switched on if none is.
#include <vector>

#include "engine/Component.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

    // Called by the toggles.
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // Switches every other toggle off.
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    // Whether the toggle may switch itself off.
    bool MaySwitchOff(const Toggle& toggle) const;

    void Start() override;

private:
    void EnsureValidState();

    std::vector<Toggle*> toggles_;
};

} // namespace engine
