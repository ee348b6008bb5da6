/*
 * Lets content set the mask's visible area by name.
 */
#include "engine/SpriteMask.h"

#include "engine/ComponentRegistry.h"

namespace engine {

BW_REGISTER_COMPONENT(SpriteMask, "SpriteMask") { r.Field("area", &SpriteMask::area); }

} // namespace engine
