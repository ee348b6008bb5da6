#pragma once
// The row of targets: in a level, the board's targets once it has built them;
// on the map, the targets of the level about to be played. A display-only
// container (a popup's) keeps its targets to itself; the level screen's own one
// hands them to the level manager, which asks them whether the level is won.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "leveldata/TargetSprite.h"

namespace Zephrane::Scripts::GameGUI {

class TargetObject;

class TargetContainer : public engine::Component {
public:
    std::string targetPrefab = "Prefabs/TargetObject";
    bool tempGUI = false;

    void OnEnable() override;

    void AddTargets(const std::vector<LevelHandle::TargetSprite>& list);

private:
    engine::Routine LoadTargets();
    void ClearTargets();
    // The running level's own target for the same pictures, if there is one on screen.
    const TargetObject* LiveTarget(const LevelHandle::TargetSprite& bind) const;
};

} // namespace Zephrane::Scripts::GameGUI
