/*
 * Registers VerticalLayoutGroup by name, with LayoutGroup as its base and nothing added.
 */
#include "engine/VerticalLayoutGroup.h"

#include "engine/ComponentRegistry.h"

namespace engine {

BW_REGISTER_COMPONENT(VerticalLayoutGroup, "VerticalLayoutGroup") { r.Base<LayoutGroup>(); }

} // namespace engine
