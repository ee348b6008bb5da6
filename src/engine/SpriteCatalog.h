#pragma once
// Names and sizes of every sprite the game can draw. The front end's painter
// fills it at start; the engine and the game only need the sizes, so headless
// runs and tests can fill it themselves.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct SpriteInfo {
    int width = 0;             // pixels
    int height = 0;            // pixels
    float pixelsPerUnit = 100; // world size = pixels / pixelsPerUnit
    Vec2 pivot{0.5f, 0.5f};    // 0..1 from the lower left
    // Nine-slice borders in pixels (left, bottom, right, top) for panels and buttons.
    float border[4] = {0, 0, 0, 0};

    Vec2 WorldSize() const {
        return {static_cast<float>(width) / pixelsPerUnit, static_cast<float>(height) / pixelsPerUnit};
    }
};

class SpriteCatalog {
public:
    static SpriteCatalog& Get();

    void Add(std::string name, SpriteInfo info) { sprites_[std::move(name)] = info; }
    const SpriteInfo* Find(std::string_view name) const {
        auto it = sprites_.find(name);
        return it == sprites_.end() ? nullptr : &it->second;
    }
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& [name, info] : sprites_) out.push_back(name);
        return out;
    }

private:
    std::map<std::string, SpriteInfo, std::less<>> sprites_;
};

} // namespace engine
