/*
 * Keeps a toggle's value, its mark and its group in step. Clicks and both setters end in Set,
 * which asks the group before switching off, lets it switch the others off when switching on, then
 * shows the mark and notifies. The toggle is in the group's list only while enabled.
 */
#include "engine/Toggle.h"

#include "engine/CanvasGroup.h"
#include "engine/ComponentRegistry.h"
#include "engine/Graphic.h"
#include "engine/ToggleGroup.h"

namespace engine {

bool Toggle::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    if (isOn == value) return;
    ToggleGroup* g = group.get();
    if (!value && g && g->enabled() && !g->MaySwitchOff(*this)) return;
    // Stored before the group is told, so listeners of the toggles it switches off already see
    // this one on.
    isOn = value;
    if (isOn && g && g->enabled()) g->NotifyToggleOn(*this, notify);
    ShowGraphic();
    if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    // The remembered pointer is used because the public group field may have been assigned since
    // registering.
    if (registeredWith_) registeredWith_->Unregister(*this);
    registeredWith_ = nullptr;
    group = newGroup ? newGroup->ref<ToggleGroup>() : Ref<ToggleGroup>();
    if (newGroup && isActiveAndEnabled()) {
        newGroup->Register(*this);
        registeredWith_ = newGroup;
        if (isOn) newGroup->NotifyToggleOn(*this);
    }
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = group.get()) {
        g->Register(*this);
        registeredWith_ = g;
    }
    // An isOn set directly has not gone through Set, so the mark is brought in line here.
    ShowGraphic();
}

void Toggle::OnDisable() {
    if (registeredWith_) registeredWith_->Unregister(*this);
    registeredWith_ = nullptr;
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* mark = graphic.get()) mark->SetEnabled(isOn);
}

BW_REGISTER_COMPONENT(Toggle, "Toggle") {
    r.Field("isOn", &Toggle::isOn);
    r.Field("interactable", &Toggle::interactable);
    r.Field("graphic", &Toggle::graphic);
    r.Field("group", &Toggle::group);
    r.Field("onValueChanged", &Toggle::onValueChanged);
    r.Operation("SetIsOn", &Toggle::SetIsOn);
}

} // namespace engine
