/*
 * Loads the ordered layer names once, at construction, and turns a name into its position for
 * drawing. Without the settings file, or when it fails to load, the list holds just "Default".
 */
#include "engine/SortingLayers.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

SortingLayers::SortingLayers(World& world) : WorldSystem(world) {
    const char* path = "Settings/SortingLayers";
    if (world.content().Exists(path)) {
        auto doc = world.content().Load(path);
        if (!doc) {
            Log::Error(doc.error());
        } else if (auto it = doc.value()->find("layers"); it != doc.value()->end() && it->is_array()) {
            for (auto& layer : *it)
                if (layer.is_string()) names_.push_back(layer.get<std::string>());
        } else {
            Log::Error(ContentStore::DisplayName(path) + ": layers: expected an array of names");
        }
    }
    // Inserting at the front moves the others up: ["Back", "Front"] becomes Default 0, Back 1,
    // Front 2.
    if (std::find(names_.begin(), names_.end(), "Default") == names_.end()) names_.insert(names_.begin(), "Default");
}

int SortingLayers::IndexOf(std::string_view name) const {
    auto it = std::find(names_.begin(), names_.end(), name);
    // This second search succeeds because the constructor guarantees "Default".
    if (it == names_.end()) it = std::find(names_.begin(), names_.end(), "Default");
    return static_cast<int>(it - names_.begin());
}

} // namespace engine
