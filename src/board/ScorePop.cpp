#include "board/ScorePop.h"

#include "engine/ComponentRegistry.h"
#include "engine/TweenManager.h"

namespace Zephrane::Scripts::Items {

void ScorePop::OnEnable() {
    transform().localScale = {0.6f, 0.6f, 1};
    auto& tweens = engine::TweenManager::Of(world());
    tweens.Scale(transform(), 1.f, 0.15f).SetEase(engine::Ease::OutBack);
    // The rise starts a frame later, from wherever the level manager put the label.
    Invoke([this] {
        engine::TweenManager::Of(world())
            .Move(transform(), transform().position() + engine::Vec3{0, rise, 0}, seconds)
            .SetEase(engine::Ease::OutQuad)
            .OnComplete([this] { gameObject().SetActive(false); });
    }, 0.f);
}

BW_REGISTER_COMPONENT(ScorePop, "ScorePop") {
    r.Field("seconds", &ScorePop::seconds);
    r.Field("rise", &ScorePop::rise);
}

} // namespace Zephrane::Scripts::Items
