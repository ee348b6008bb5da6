#pragma once
// The drawing layers, back to front. Read from "Settings/SortingLayers"
// ({"layers": ["Default", ...]}); "Default" always exists.
#include <string>
#include <string_view>
#include <vector>

#include "engine/WorldSystem.h"

namespace engine {

class SortingLayers : public WorldSystem {
public:
    explicit SortingLayers(World& world);

    // Unknown names draw with "Default".
    int IndexOf(std::string_view name) const;
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
};

} // namespace engine
