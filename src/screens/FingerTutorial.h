#pragma once
// The tutorial's pointing finger: while shown it keeps tapping at where it
// points, pressing down and lifting again.
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
class RectTransform;
} // namespace engine

namespace Zephrane::Scripts::Tutorials {

class FingerTutorial : public engine::Component {
public:
    static constexpr float kPressSeconds = 0.45f;
    static constexpr float kPressDepth = 22; // canvas units

    engine::Ref<engine::Animator> animator;  // a clip of the layout's own, when it has one
    engine::Ref<engine::RectTransform> hand; // what moves; the finger's picture

    void OnEnable() override;
    void OnDisable() override;

private:
    float restY_ = 0;
};

} // namespace Zephrane::Scripts::Tutorials
