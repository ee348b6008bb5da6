#pragma once
// The wheel's pointer. As a piece passes under it, its "isPlay" flag flicks
// and the header shows that piece's icon and amount. The wheel turns on the
// canvas, where the engine has no contact areas, so the pointer reads which
// sector is under it from the wheel's angle, with the same effect.
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
}

namespace FortuneWheel {

class Stopper : public engine::Component {
public:
    engine::Ref<engine::GameObject> wheel;
    // Where the pointer sits, as the wheel angle that puts piece 0 under it.
    float pointerAngle = -90;

    void Start() override;
    void FixedUpdate() override;

    // The sector under the pointer at this wheel angle.
    static int SectorUnder(float wheelAngle, float pointerAngle);
    int current() const { return current_; }

private:
    void OnEnter(int sector);
    engine::Animator* animator_ = nullptr;
    int current_ = -1;
};

} // namespace FortuneWheel
