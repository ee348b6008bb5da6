/*
 * Holds the one shared catalog, constructed on the first call.
 */
#include "engine/SpriteCatalog.h"

namespace engine {

SpriteCatalog& SpriteCatalog::Get() {
    static SpriteCatalog catalog;
    return catalog;
}

} // namespace engine
