/*
 * Starting to break a box fires its "fish" animation trigger first, then passes all arguments
 * unchanged to the common item destruction.
 */
#include "board/Box.h"

#include "engine/ComponentRegistry.h"

namespace Zephrane::Scripts::Items {

void Box::DestroyItemStart(bool noScore, float delay, bool noEffect, const std::string& effectName,
                           bool destroyAround) {
    SetTrigger("fish");
    Item::DestroyItemStart(noScore, delay, noEffect, effectName, destroyAround);
}

BW_REGISTER_COMPONENT(Box, "Box") { r.Base<Item>(); }

} // namespace Zephrane::Scripts::Items
