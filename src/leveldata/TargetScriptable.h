#pragma once
// A target kind: the pictures that identify it and whether it is recounted
// from the board. Level files name a kind; the kinds live in their own files.
#include <string>
#include <vector>

namespace Zephrane::Scripts::LevelHandle {

enum class TargetActions : int32_t { Spread = 0, ReachBottom = 1, Destroy = 2 };

struct SpriteObject {
    std::string icon;
    bool uiSprite = false;
    int32_t count = 0;
};

class TargetScriptable {
public:
    std::string name; // the kind's file name, how levels refer to it
    bool showInEditor = true;
    TargetActions action = TargetActions::Destroy;
    bool countFromField = false;
    std::vector<SpriteObject> targetSprites;
    std::string prefab; // the item the target is about; empty for colour blocks
};

struct CountArray {
    std::vector<int32_t> values = std::vector<int32_t>(20, 0);
};

struct Target {
    int32_t index = 0;
    TargetScriptable target;
    CountArray count;
};

} // namespace Zephrane::Scripts::LevelHandle
