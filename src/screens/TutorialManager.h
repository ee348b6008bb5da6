#pragma once
// The gate between the camera framing the board and play: a level with a
// guided tutorial plays its windows one after the other, every other level
// starts at once.
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "leveldata/GameState.h"
#include "screens/ShowNextTutorial.h"
#include "screens/TutorialSettings.h"

namespace Zephrane::Scripts {

using LevelHandle::GameState;

class TutorialManager : public engine::Component {
public:
    static TutorialManager* Instance();

    std::vector<TutorialLevel> tutorialLevels;
    int32_t index = -1;
    const TutorialLevel* tut = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void CheckGameState(GameState state);
    void CheckTutorial();
    static void StartGame();
    void ShowNextTutorial();

    // A window is done: the next one follows, or with None play begins.
    static void Advance(Tutorials::ShowNextTutorial how);
    // The next window follows once the move the player is making has finished.
    void NextAfterMove();

private:
    bool ShowWindow(const Tutorials::TutorialLevelDescription& window);
    engine::Subscription afterMove_;
};

} // namespace Zephrane::Scripts
