#pragma once
// Puts a pooled piece's parts back where its template had them: animations
// move the parts about, and a reused piece must start clean.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace Zephrane::Scripts::Items {

class SaveTransformPositions : public engine::Component {
public:
    std::vector<engine::Vec3> childTransforms; // local positions of the direct children

    void Awake() override;
    void OnEnable() override;
};

} // namespace Zephrane::Scripts::Items
