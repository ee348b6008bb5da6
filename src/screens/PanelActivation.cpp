/*
 * Relays the popups' show and hide announcements to the events configured for each popup name.
 * OnEnable subscribes to the two events that Popup raises, and OnShowPopup records the name before
 * it runs the matching entries. OnHidePopup answers only for that last name, so an older popup
 * closing under a newer one triggers nothing.
 */
#include "screens/PanelActivation.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "screens/Popup.h"

namespace Zephrane::Scripts::Popups {

BW_REGISTER_COMPONENT(PanelActivation, "PanelActivation") { r.Field("events", &PanelActivation::events); }

void PanelActivation::OnEnable() {
    Popup::OnShowPopup.Subscribe(*this, [this](const std::string& name) { OnShowPopup(name); });
    Popup::OnHidePopup.Subscribe(*this, [this](const std::string& name) { OnHidePopup(name); });
}

void PanelActivation::OnShowPopup(const std::string& popupName) {
    lastPopup = popupName;
    bool named = false;
    // The loop goes on after a match, so several entries may name the same popup and each one
    // fires.
    for (auto& entry : events) {
        if (entry.activatingPopup != popupName) continue;
        named = true;
        entry.OnShowPopupEvent.Invoke();
    }
    // With a single entry for MenuComplete, showing OutOfMoves leaves named false and switches the
    // first child off. A panel without children is left as it is.
    if (!named && transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(false);
}

void PanelActivation::OnHidePopup(const std::string& popupName) {
    if (popupName != lastPopup) return;
    for (auto& entry : events)
        if (entry.activatingPopup == popupName) entry.OnHidePopupEvent.Invoke();
}

} // namespace Zephrane::Scripts::Popups

namespace engine {

// Keys may come in any order, and a key left out keeps the value already in out. An unknown key is
// an error, so a misspelt field name stops the read with a message such as "OnHide: unknown
// field".
FieldError FieldCodec<Zephrane::Scripts::Popups::PanelActivation::PopupEvents>::Read(
    const Json& j, Zephrane::Scripts::Popups::PanelActivation::PopupEvents& out, FieldContext& ctx) {
    if (!j.is_object()) return detail::Expected("an object", j);
    for (const auto& [key, value] : j.items()) {
        FieldError error;
        if (key == "activatingPopup") error = FieldCodec<std::string>::Read(value, out.activatingPopup, ctx);
        else if (key == "OnShowPopupEvent") error = FieldCodec<BindableEvent<>>::Read(value, out.OnShowPopupEvent, ctx);
        else if (key == "OnHidePopupEvent") error = FieldCodec<BindableEvent<>>::Read(value, out.OnHidePopupEvent, ctx);
        else error = "unknown field";
        if (error) return key + ": " + *error;
    }
    return {};
}

} // namespace engine
