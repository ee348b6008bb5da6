#pragma once
// A screen panel that follows the popups: each entry names a popup and what
// to do when it shows and when it hides. A popup no entry names hides the
// panel's first child (the panel steps back while another dialog is up).
#include <string>
#include <vector>

#include "engine/BindableEvent.h"
#include "engine/Component.h"

namespace Zephrane::Scripts::Popups {

class PanelActivation : public engine::Component {
public:
    struct PopupEvents {
        std::string activatingPopup;
        engine::BindableEvent<> OnShowPopupEvent;
        engine::BindableEvent<> OnHidePopupEvent;
    };

    std::vector<PopupEvents> events;
    std::string lastPopup;

    void OnEnable() override;

    void OnShowPopup(const std::string& popupName);
    void OnHidePopup(const std::string& popupName);
};

} // namespace Zephrane::Scripts::Popups

namespace engine {

template <>
struct HasOwnCodec<Zephrane::Scripts::Popups::PanelActivation::PopupEvents> : std::true_type {};

template <>
struct FieldCodec<Zephrane::Scripts::Popups::PanelActivation::PopupEvents> {
    static FieldError Read(const Json& j, Zephrane::Scripts::Popups::PanelActivation::PopupEvents& out,
                           FieldContext& ctx);
};

} // namespace engine
