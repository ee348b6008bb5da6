/*
 * Switches the component's own game object on and off through two operations that a layout can
 * bind.
 */
#include "gamebackend/PanelToggle.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

BW_REGISTER_COMPONENT(PanelToggle, "PanelToggle") {
    r.Operation("Show", &PanelToggle::Show);
    r.Operation("Hide", &PanelToggle::Hide);
}

void PanelToggle::Show() { gameObject().SetActive(true); }
void PanelToggle::Hide() { gameObject().SetActive(false); }
