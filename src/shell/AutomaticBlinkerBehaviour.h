#pragma once
// On an idle animator state: fires the "blink" trigger at random pauses, and
// now and then twice in a row.
#include "engine/StateBehaviour.h"

class AutomaticBlinkerBehaviour : public engine::StateBehaviour {
public:
    static constexpr float kDoubleBlinkBelow = 1.5f;

    float blinkTimer = 0;
    float blinkMinTime = 1.0f;
    float blinkMaxTime = 3.0f;
    bool doubleBlink = false;

    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};
