#pragma once
// One cell of a level file: what the board puts there at level start.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace Zephrane::Scripts::LevelHandle {

enum class BlocksTypes : int32_t { None = 0, Square = 1, Item = 2, Overlap = 3 };
enum class EditorIconTypes : int32_t { None = 0, Layered = 1, Rotatable = 2 };

// Pictures the level editor draws for a layered obstacle; the game never reads them.
struct TexPos {
    std::string Texture2D;
    engine::Vec2 pos;
    engine::Vec2 scale{1, 1};
    engine::Vec3 rotation;
};

struct Vector2Int {
    int32_t x = 0, y = 0;
    bool operator==(const Vector2Int&) const = default;
};

class LevelBlock {
public:
    BlocksTypes type = BlocksTypes::None;
    std::string prefab; // item template name; empty: none
    int32_t color = 0;
    std::string icon;
    int32_t layer = 0;
    std::string overlapBlockObject; // overlay template name; empty: none
    std::vector<TexPos> layers;
    Vector2Int size{1, 1};
    EditorIconTypes secondClick = EditorIconTypes::None;
    bool rotate = false;

    // Editing helpers kept with the record for the level tools.
    LevelBlock Clone() const;
    void Rotate() { rotate = !rotate; }
    void ChangeLayer();
};

} // namespace Zephrane::Scripts::LevelHandle
