#pragma once
// The in-game booster buttons under the board: one booster armed at a time,
// and an armed unit the level did not use goes back to the player when the
// level ends.
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "leveldata/GameState.h"

namespace Zephrane::Scripts::Boosts {

class BoostButton;

class BoostPanel : public engine::Component {
public:
    std::vector<engine::Ref<BoostButton>> buttons; // found under the panel when not set

    void Awake() override;
    void OnEnable() override;

    void Selected();
    void UnSelected();

private:
    void CheckGameState(LevelHandle::GameState state);
};

} // namespace Zephrane::Scripts::Boosts
