/*
 * Switches its own game object off on any update where the inherited count is below one.
 */
#include "level/TargetObjectFail.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

namespace Zephrane::Scripts::GameGUI {

void TargetObjectFail::Update() {
    if (count < 1) gameObject().SetActive(false);
}

BW_REGISTER_COMPONENT(TargetObjectFail, "TargetObjectFail") { r.Base<TargetObject>(); }

} // namespace Zephrane::Scripts::GameGUI
