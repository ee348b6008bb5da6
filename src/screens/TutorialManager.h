#pragma once
// The gate between the camera framing the board and play: a level with a
// guided tutorial hands over to its windows, every other level starts at once.
#include <vector>

#include "engine/Component.h"
#include "leveldata/GameState.h"
#include "screens/TutorialSettings.h"

namespace Zephrane::Scripts {

using LevelHandle::GameState;

class TutorialManager : public engine::Component {
public:
    std::vector<TutorialLevel> tutorialLevels;
    int32_t index = -1;
    const TutorialLevel* tut = nullptr;

    void Awake() override;
    void OnEnable() override;

    void CheckGameState(GameState state);
    void CheckTutorial();
    static void StartGame();
    void ShowNextTutorial();
};

} // namespace Zephrane::Scripts
