#include "screens/AnyPopupActivation.h"

#include "engine/ComponentRegistry.h"
#include "screens/Popup.h"
#include "screens/PopupManager.h"

namespace Zephrane::Scripts::Popups {

BW_REGISTER_COMPONENT(AnyPopupActivation, "AnyPopupActivation") {
    r.Field("panel", &AnyPopupActivation::panel);
    r.Field("popupManager", &AnyPopupActivation::popupManager);
}

// A popup that is hiding still sits under the manager until its hide has
// finished, so "none left" counts only the popups that are not on their way out.
void AnyPopupActivation::OnEnable() {
    Popup::OnShowPopup.Subscribe(*this, [this](const std::string&) {
        if (engine::GameObject* shown = panel.get()) shown->SetActive(false);
    });
    Popup::OnHidePopup.Subscribe(*this, [this](const std::string&) {
        PopupManager* manager = popupManager ? popupManager.get() : PopupManager::Instance();
        if (manager && manager->AnyOtherPopupOpen(nullptr)) return;
        if (engine::GameObject* hidden = panel.get()) hidden->SetActive(true);
    });
}

} // namespace Zephrane::Scripts::Popups
