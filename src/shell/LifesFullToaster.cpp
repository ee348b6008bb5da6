/*
 * Shows the toast and locks the button, then uses Invoke to undo both in one delayed callback.
 */
#include "shell/LifesFullToaster.h"

#include "engine/Button.h"
#include "engine/ComponentRegistry.h"

BW_REGISTER_COMPONENT(LifesFullToaster, "LifesFullToaster") {
    r.Field("Toaster", &LifesFullToaster::Toaster);
    r.Operation("showToast", &LifesFullToaster::showToast);
}

void LifesFullToaster::showToast() {
    if (engine::GameObject* toast = Toaster.get()) toast->SetActive(true);
    SetButtonInteractable(false);
    Invoke(
        [this] {
            if (engine::GameObject* toast = Toaster.get()) toast->SetActive(false);
            SetButtonInteractable(true);
        },
        kToastSeconds);
}

// The button is looked up on this component's own object; if there is none, only the toast
// changes.
void LifesFullToaster::SetButtonInteractable(bool interactable) {
    if (auto* button = gameObject().GetComponent<engine::Button>()) button->interactable = interactable;
}
