#pragma once
// The pinwheel's lightning: a ten-point line between two ends, redrawn every
// frame with fresh noise, gone after half a second.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class LineRenderer;
}

namespace Zephrane::Scripts::Items::BonusItems {

class Lightning : public engine::Component {
public:
    static constexpr int kPoints = 10;
    static constexpr float kLifetime = 0.5f;

    std::vector<engine::Vec3> posList = std::vector<engine::Vec3>(kPoints);
    engine::LineRenderer* line = nullptr;
    float amplitude = 5; // how far a point may stray from the straight line, world units
    engine::Vec3 pos1, pos2;
    bool perlin = true;

    void Awake() override;
    void Update() override;
    void SetLight(engine::Vec3 position1, engine::Vec3 position2);

private:
    void Redraw();
    float Noise(int point, float t) const;
};

} // namespace Zephrane::Scripts::Items::BonusItems
