/*
 * Awake records the direct children's local positions and each enable writes them back by index,
 * so child order must stay the same; children added after Awake are left alone.
 */
#include "board/SaveTransformPositions.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

namespace Zephrane::Scripts::Items {

void SaveTransformPositions::Awake() {
    childTransforms.clear();
    for (auto* child : transform().children()) childTransforms.push_back(child->localPosition);
}

void SaveTransformPositions::OnEnable() {
    const auto& children = transform().children();
    for (std::size_t i = 0; i < children.size() && i < childTransforms.size(); ++i)
        children[i]->localPosition = childTransforms[i];
}

BW_REGISTER_COMPONENT(SaveTransformPositions, "SaveTransformPositions") {}

} // namespace Zephrane::Scripts::Items
