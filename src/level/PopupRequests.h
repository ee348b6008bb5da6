#pragma once
// The popups of the screen as level play and the game manager ask for them
// ("win", "play2", "life_shop" ...). The screens' popup manager implements it.
#include <functional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/World.h"

namespace Zephrane::Scripts::Popups {

class PopupRequests {
public:
    // The popups of the current screen; null when the screen has none.
    static PopupRequests* Current() {
        auto* world = engine::World::CurrentOrNull();
        return world ? world->InstanceAs<PopupRequests>() : nullptr;
    }

    virtual ~PopupRequests() = default;

    // Shows the popup of that field and runs onHide once it has hidden; empty
    // when this screen has no such popup.
    virtual engine::Ref<engine::Component> ShowPopup(std::string_view menuName, std::function<void()> onHide = {}) = 0;
    virtual bool IsAnyPopupOpen() const = 0;
    // Hides a popup ShowPopup gave unless it is gone or already hiding.
    virtual void HidePopup(const engine::Ref<engine::Component>& popup) = 0;
};

} // namespace Zephrane::Scripts::Popups
