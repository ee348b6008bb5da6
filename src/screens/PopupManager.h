#pragma once
// The popups of one screen: a field per popup holding its template path, the
// dimming layer under them and the highlight rectangle tutorials cut out of it.
// It sits on its own canvas above everything else of the screen, and its
// children are the fader, the highlight and the open popups, newest on top.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "level/DebugSettings.h"
#include "level/PopupRequests.h"

namespace engine {
class Image;
class RectTransform;
} // namespace engine

namespace Zephrane::Scripts::Popups {

class Popup;

class PopupManager : public engine::Component, public PopupRequests {
public:
    static constexpr float kFadeAlpha = 0.9f;
    static constexpr float kFadeSeconds = 1.0f;

    // Template paths by popup; empty on screens that do not need that popup.
    std::string win;
    std::string lose;
    std::string coins_shop;
    std::string exit;
    std::string settings; // the level screen's pause popup
    std::string info;
    std::string leadboard_menu;
    std::string life_shop;
    std::string outOfMoves;
    std::string play1; // level start on the map
    std::string play2; // level start in the level
    std::string boostShop;
    std::string rewardPopup;
    std::string mainMenu;
    std::string preComplete;
    std::string bonusSpin;
    std::string dailyReward;
    std::vector<std::string> tutorial;
    // Shown by the win popup when the player has finished the last level.
    std::string endOfLevels;
    bool noFade = false;
    engine::Ref<engine::Image> fader;
    engine::Ref<engine::RectTransform> unmask;
    std::string lastPopup;
    DebugSettings debugSettings;

    // The popup manager of the current screen; null when the screen has none.
    static PopupManager* Instance();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows the popup of the field named menuName ("win", "life_shop" ...);
    // null when this screen has no such popup.
    Popup* Show(std::string_view menuName, std::function<void()> onHide = {});
    // Show for buttons: content calls pass a single value.
    void ShowMenu(const std::string& menuName) { Show(menuName); }

    engine::Ref<engine::Component> ShowPopup(std::string_view menuName, std::function<void()> onHide = {}) override;
    void HidePopup(const engine::Ref<engine::Component>& popup) override;
    // More than the two fixed children (fader and highlight).
    bool IsAnyPopupOpen() const override;
    void SetUnMask(engine::Rect rect);
    void HideMask();

    // Dims the screen (fader to 0.9 over 1 s) / clears the dimming again.
    void FadeIn();
    void FadeOut();

    // On the home screen "main": the daily reward when one is due, otherwise the main menu.
    void ShowDailyReward();

    // The template path of a popup field; null for a name no field has.
    const std::string* TemplateOf(std::string_view fieldName) const;
    // The open popup carrying this name (not one that is already hiding).
    Popup* FindOpen(std::string_view popupName) const;
    // Whether any popup other than `except` is open and not hiding.
    bool AnyOtherPopupOpen(const Popup* except) const;

private:
    bool BackPressed() const;
    void OnBack();
    // The popup the back key goes to: the one shown last if it is still open,
    // otherwise the topmost one still open.
    Popup* BackTarget() const;
    void ShowUnlessOpen(std::string_view menuName);

    engine::Subscription waitForServerDate_;
};

} // namespace Zephrane::Scripts::Popups
