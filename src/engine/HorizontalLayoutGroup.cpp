/*
 * Registers the row layout, adding no fields to LayoutGroup's.
 */
#include "engine/HorizontalLayoutGroup.h"

#include "engine/ComponentRegistry.h"

namespace engine {

BW_REGISTER_COMPONENT(HorizontalLayoutGroup, "HorizontalLayoutGroup") { r.Base<LayoutGroup>(); }

} // namespace engine
