/*
 * Registers PathMap with Path's fields and adds none itself.
 */
#include "screens/PathMap.h"

#include "engine/ComponentRegistry.h"

namespace Zephrane::MapScripts {

BW_REGISTER_COMPONENT(PathMap, "PathMap") { r.Base<Path>(); }

} // namespace Zephrane::MapScripts
