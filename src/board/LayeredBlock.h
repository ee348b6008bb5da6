#pragma once
// The layers of a piece that takes several hits: each hit peels one layer
// picture off, and the piece leaves the board with its last layer.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "leveldata/LevelBlock.h"

namespace Zephrane::Scripts::Items {

class LayeredBlock : public engine::Component {
public:
    // Layer pictures in showing order: with L layers the first L - 1 show, so the first stays longest.
    std::vector<engine::Ref<engine::GameObject>> objects;
    int32_t currentLayer = 0; // hits still needed

    void ChangeLayer(int n, const std::function<void()>& callback = {});
    bool AnyLayersExist() const { return currentLayer > 0; }
    void SetColor(int color);
    // Pictures of the layers for the level editor's cell drawing.
    std::vector<LevelHandle::TexPos> GetTextures(int color) const;
};

} // namespace Zephrane::Scripts::Items
