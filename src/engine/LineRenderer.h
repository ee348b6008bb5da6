#pragma once
// A polyline in the world (the pinwheel's lightning, trails).
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true; // false: positions are local to the transform
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    void SetPosition(std::size_t index, Vec3 p) {
        if (index >= positions.size()) positions.resize(index + 1);
        positions[index] = p;
    }
    // The points in world space.
    std::vector<Vec3> WorldPositions() const;
};

} // namespace engine
