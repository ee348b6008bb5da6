#pragma once
// The points of a move floating up from the tapped piece: the pop rises by
// animTarget (world units) in `time` seconds while its text fades out, then goes
// back to the pool. The pop is a little canvas of its own whose label follows
// the pop's world position, so the number is drawn as text over the board.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class RectTransform;
class Text;
} // namespace engine

namespace Zephrane::Scripts::GameGUI {

class ScoreAnimation : public engine::Component {
public:
    float time = 1.0f;
    engine::Vec3 animTarget{0, 1, 0};
    engine::Ref<engine::Text> label;  // the first label below the pop when not set
    engine::Ref<engine::Text> shadow; // a darker copy drawn under it, so it reads over light blocks

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    engine::Routine Animate();
    void SetAlpha(float alpha);
};

} // namespace Zephrane::Scripts::GameGUI
