#pragma once
// Every dialog of the game: a panel over the current screen, shown through the
// screen's popup manager and removed again when its hide has finished. A popup
// comes from a template under Popups/; the manager keeps at most one open copy
// of each unless asked for a new one.
//
// Hiding always ends in OnHideEvent, which runs the OnHide callbacks (all of
// them, in the order they were added) and removes the popup:
//   - with a "hide" animation, the clip's last event calls it; should that event
//     not come (an animator switched off, a clip without the event), the removal
//     one second after Hide calls it instead, so no callback is ever lost;
//   - without a "hide" animation, it runs on the next frame.
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/WorldEvent.h"
#include "level/GameSettings.h"

namespace engine {
class Animator;
class Button;
} // namespace engine

namespace Zephrane::Scripts::Popups {

class PopupManager;

class Popup : public engine::Component {
public:
    // The show and hide animations run this long at most.
    static constexpr float kAnimationSeconds = 1.0f;

    engine::Ref<engine::Animator> animator; // found on the popup when not set
    bool noFade = false;                    // this popup does not dim the screen
    engine::Ref<engine::Button> backButton; // pressed by the back key
    engine::Event<> OnHide;                 // run when the popup has finished hiding

    static thread_local engine::Ref<Popup> mypopup; // the popup shown last
    static engine::WorldEvent<std::string> OnShowPopup;
    static engine::WorldEvent<std::string> OnHidePopup;

    void Awake() override;

    // Shows a popup template under the manager: the open copy with the
    // template's name, or a new copy when there is none or createNewAnyway.
    static Popup* Show(PopupManager& manager, const std::string& templatePath, bool createNewAnyway,
                       std::function<void()> onHide);
    // Shows this popup itself (one placed in a layout rather than made from a template).
    Popup* Show(bool createNewAnyway, std::function<void()> onHide);

    virtual void ShowBeforeAnimation() {}
    virtual void AfterShowAnimation() {}
    // The back key: presses the popup's back button.
    virtual void BackButton();

    void Hide();
    // The end of the hide: runs OnHide, then removes the popup.
    void OnHideEvent();

    // Hides this popup and, once it has hidden, shows the manager's popup of that field name.
    void Show(const std::string& popupName);
    // Hides this popup and, once it has hidden, opens the screen (the level only with a life to play).
    void OpenScene(const std::string& scene);
    // Back to the home screen of the settings' map type.
    void QuitLevel();
    void RestartLevel();
    void SpendLife(bool checkLife);
    void ExitGame();

    // Whether / which child of the popup manager carries this popup's name.
    bool IsActive() const;
    engine::GameObject* GetObject() const;

    bool hiding() const { return hiding_; }
    bool hasShowAnimation() const { return HasTrigger("show"); }

    // "Popups/MenuComplete" -> "MenuComplete": the name every copy of a template carries.
    static std::string TemplateName(std::string_view templatePath);

protected:
    // The game manager's settings, or the content's when no game manager runs (a bare test screen).
    GameSettings Settings() const;
    void PlaySound(std::string_view clip) const;

private:
    Popup* Present(const std::string& name, std::function<void()> onHide);
    bool HasTrigger(const char* trigger) const;
    engine::Routine CompleteHideNextFrame();

    bool hiding_ = false;
    bool hideCompleted_ = false;
};

} // namespace Zephrane::Scripts::Popups
