/*
 * Removes the whole object that carries it, not just the component, when the operation registered
 * as "Destroy" is called.
 */
#include "board/AutoDestroySignal.h"

#include "engine/ComponentRegistry.h"
#include "engine/World.h"

namespace Zephrane::Scripts::Items::BonusItems {

void AutoDestroySignal::Destroy() { world().Destroy(gameObject()); }

BW_REGISTER_COMPONENT(AutoDestroySignal, "AutoDestroySignal") { r.Operation("Destroy", &AutoDestroySignal::Destroy); }

} // namespace Zephrane::Scripts::Items::BonusItems
