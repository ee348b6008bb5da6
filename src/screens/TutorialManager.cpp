/*
 * Plays a level's tutorial windows in order before handing the level over to play. Awake loads the
 * list and OnEnable listens for game states; PrepareTutorial makes CheckTutorial look for the
 * level's entry. ShowNextTutorial then moves index one window further each time Advance or
 * NextAfterMove calls for it, and StartGame ends the sequence. The place in the sequence lives in
 * tut and index between those calls.
 */
#include "screens/TutorialManager.h"

#include "board/Field.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "level/LevelManager.h"
#include "screens/PopupManager.h"
#include "screens/TutorialGamePopup.h"

namespace Zephrane::Scripts {

using LevelHandle::Field;
using LevelHandle::LevelManager;
using Tutorials::TutorialGamePopup;

TutorialManager* TutorialManager::Instance() {
    engine::World* world = engine::World::CurrentOrNull();
    return world ? world->Instance<TutorialManager>() : nullptr;
}

void TutorialManager::Awake() {
    world().RegisterInstance(*this);
    auto settings = TutorialSettings::Load(world().content());
    if (settings) tutorialLevels = std::move(settings).value().tutorials;
    else engine::Log::Error(settings.error()); // without the list every level simply starts
}

void TutorialManager::OnEnable() {
    // ShowNextTutorial increments before it reads, so -1 makes the first window number 0.
    index = -1;
    LevelManager::OnGamestateChanged.Subscribe(*this, [this](GameState state) { CheckGameState(state); });
}

void TutorialManager::OnDestroy() { world().ClearInstance(*this); }

// Other states, among them the SwitchTutorial and Playing that this class sets itself, start
// nothing here.
void TutorialManager::CheckGameState(GameState state) {
    if (state == GameState::PrepareTutorial) CheckTutorial();
}

void TutorialManager::CheckTutorial() {
    auto* manager = LevelManager::Instance();
    auto* field = Field::Instance();
    const bool aiPlays = field && field->AI();
    if (manager && !aiPlays) {
        for (const TutorialLevel& entry : tutorialLevels) {
            // If two entries name the same level, the first one in the list wins.
            if (entry.level != manager->levelNum) continue;
            // Points into tutorialLevels, so that vector must not be changed while a tutorial is
            // running.
            tut = &entry;
            ShowNextTutorial();
            return;
        }
    }
    StartGame();
}

void TutorialManager::StartGame() {
    if (auto* manager = LevelManager::Instance()) manager->SetGameState(GameState::Playing);
}

// Steps through the level's windows; once none is left the level is played.
// A window that cannot be shown is passed over, so the level never waits for it.
void TutorialManager::ShowNextTutorial() {
    while (true) {
        ++index;
        // With two windows index runs 0, 1, 2, and at 2 play starts. An entry with no windows
        // starts play on the first call.
        if (!tut || index >= static_cast<int32_t>(tut->windows.size())) {
            StartGame();
            return;
        }
        if (auto* manager = LevelManager::Instance()) manager->SetGameState(GameState::SwitchTutorial);
        if (ShowWindow(tut->windows[static_cast<std::size_t>(index)])) return;
    }
}

// Returns true only once the popup has been told to show; each false is logged and makes
// ShowNextTutorial try the following window.
bool TutorialManager::ShowWindow(const Tutorials::TutorialLevelDescription& window) {
    auto* popups = Popups::PopupManager::Instance();
    if (!popups) {
        engine::Log::Error("tutorial window not shown: no popup manager on this screen");
        return false;
    }
    auto built = world().Instantiate(window.tutorialPopup, &popups->gameObject());
    if (!built) {
        engine::Log::Error("tutorial window not shown: " + built.error());
        return false;
    }
    auto* popup = built.value()->GetComponent<TutorialGamePopup>();
    if (!popup) {
        engine::Log::Error("tutorial window not shown: " + window.tutorialPopup + " has no TutorialGamePopup");
        // The object already hangs under the popup manager by now, so it has to be removed before
        // the window is given up.
        world().Destroy(*built.value());
        return false;
    }
    popup->SetText(window.description, window.showButton);
    popup->Configure(window);
    popup->Show(false, {});
    return true;
}

// None starts play even if windows remain; the other values both lead to the next window. Without
// a manager they do nothing.
void TutorialManager::Advance(Tutorials::ShowNextTutorial how) {
    if (how == Tutorials::ShowNextTutorial::None) {
        StartGame();
        return;
    }
    if (auto* manager = Instance()) manager->ShowNextTutorial();
}

// Kept here rather than on the window: the window hides on the tap, long before the move is over.
void TutorialManager::NextAfterMove() {
    afterMove_ = LevelManager::OnAfterMove.Subscribe([this] {
        // Emptying the handle first limits the wait to one move, and leaves alone any new wait set
        // up while the next window is being shown.
        afterMove_ = {};
        ShowNextTutorial();
    });
}

BW_REGISTER_COMPONENT(TutorialManager, "TutorialManager") {
    r.Operation("ShowNextTutorial", &TutorialManager::ShowNextTutorial);
}

} // namespace Zephrane::Scripts
