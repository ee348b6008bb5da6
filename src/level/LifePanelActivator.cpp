/*
 * When the panel is enabled, it asks the game manager once about the lives and fires one of two
 * events; without a manager, neither fires.
 */
#include "level/LifePanelActivator.h"

#include "engine/ComponentRegistry.h"
#include "level/GameManager.h"

BW_REGISTER_COMPONENT(LifePanelActivator, "LifePanelActivator") {
    r.Field("IsLifeFull", &LifePanelActivator::IsLifeFull);
    r.Field("IsLifeNonFull", &LifePanelActivator::IsLifeNonFull);
}

void LifePanelActivator::OnEnable() {
    const GameManager* manager = GameManager::Instance();
    if (!manager) return;
    if (manager->IsLifeFull()) IsLifeFull.Invoke();
    else IsLifeNonFull.Invoke();
}
