/*
 * Counts a timer down over the state's updates, fires the trigger once it has run out and then
 * draws the next pause.
 */
#include "shell/AutomaticBlinkerBehaviour.h"

#include "engine/Animator.h"
#include "engine/StateBehaviourRegistry.h"
#include "engine/World.h"

BW_REGISTER_STATE_BEHAVIOUR(AutomaticBlinkerBehaviour, "AutomaticBlinkerBehaviour") {
    r.Field("blinkTimer", &AutomaticBlinkerBehaviour::blinkTimer);
    r.Field("blinkMinTime", &AutomaticBlinkerBehaviour::blinkMinTime);
    r.Field("blinkMaxTime", &AutomaticBlinkerBehaviour::blinkMaxTime);
    r.Field("doubleBlink", &AutomaticBlinkerBehaviour::doubleBlink);
}

void AutomaticBlinkerBehaviour::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (blinkTimer > 0) {
        blinkTimer -= animator.deltaTime();
        return;
    }
    animator.SetTrigger("blink");
    blinkTimer = animator.world().random().Range(blinkMinTime, blinkMaxTime);
    if (doubleBlink) {
        doubleBlink = false;
        blinkTimer = blinkMaxTime;
    }
    // With the default times a draw of 1.2 is below 1.5, so the timer drops to 0 and the next
    // update fires again. That second blink waits the full 3.0 seconds, so it does not lead to a
    // third.
    if (blinkTimer < kDoubleBlinkBelow) {
        blinkTimer = 0;
        doubleBlink = true;
    }
}
