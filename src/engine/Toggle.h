#pragma once
// An on/off widget (a check box, a sound switch). A click flips it; its graphic
// (the check mark) is shown while it is on. In a ToggleGroup only one is on.
#include "engine/BindableEvent.h"
#include "engine/Component.h"
#include "engine/PointerHandlers.h"
#include "engine/Ref.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Toggle : public Component, public IPointerClickHandler {
public:
    bool isOn = true;
    bool interactable = true;
    Ref<Graphic> graphic; // shown while on
    Ref<ToggleGroup> group;
    BindableEvent<bool> onValueChanged;

    bool IsInteractable() const;
    // Raise onValueChanged when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void SetGroup(ToggleGroup* newGroup);

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& event) override;

private:
    void Set(bool value, bool notify);
    void ShowGraphic();

    ToggleGroup* registeredWith_ = nullptr;
};

} // namespace engine
