#pragma once
// The map's road: a Path under the name the map content uses.
#include "screens/Path.h"

namespace Zephrane::MapScripts {

class PathMap : public Path {};

} // namespace Zephrane::MapScripts
