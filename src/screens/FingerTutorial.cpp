/*
 * Moves the pointing finger with the layout's animator when there is one, otherwise with an
 * endless tween on the hand. The tween starts in OnEnable from the hand's current height and is
 * ended in OnDisable.
 */
#include "screens/FingerTutorial.h"

#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/RectTransform.h"
#include "engine/TweenManager.h"

namespace Zephrane::Scripts::Tutorials {

BW_REGISTER_COMPONENT(FingerTutorial, "FingerTutorial") {
    r.Field("animator", &FingerTutorial::animator);
    r.Field("hand", &FingerTutorial::hand);
}

void FingerTutorial::OnEnable() {
    if (engine::Animator* clip = animator.get()) {
        clip->SetEnabled(true);
        return;
    }
    engine::RectTransform* moving = hand.get();
    if (!moving) return;
    restY_ = moving->anchoredPosition.y;
    // The callback keeps a Ref and a copied height instead of this, and checks the Ref before each
    // write.
    const engine::Ref<engine::RectTransform> target = hand;
    const float rest = restY_;
    engine::TweenManager::Of(world())
        .Value(
            0, 1, kPressSeconds,
            [target, rest](float t) {
                // Yoyo runs t from 0 to 1 and back. From a rest of 100 the hand is at 89 halfway
                // and 78 at full press.
                if (target) target->anchoredPosition.y = rest - kPressDepth * t;
            },
            engine::TweenTarget(*moving))
        .SetEase(engine::Ease::InOutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void FingerTutorial::OnDisable() {
    engine::RectTransform* moving = hand.get();
    if (!moving) return;
    // The tween goes first, or its next step would move the hand again.
    engine::TweenManager::Of(world()).Kill(engine::TweenTarget(*moving));
    moving->anchoredPosition.y = restY_;
}

} // namespace Zephrane::Scripts::Tutorials
