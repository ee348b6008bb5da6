#pragma once
// Hides a screen panel while any popup is up and brings it back when the last
// one has gone.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace Zephrane::Scripts::Popups {

class PopupManager;

class AnyPopupActivation : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<PopupManager> popupManager; // the screen's popup manager when not set

    void OnEnable() override;
};

} // namespace Zephrane::Scripts::Popups
