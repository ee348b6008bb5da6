/*
 * Hides star objects, lights the earned ones with a pause, a shrink and a sound each, and offers
 * small level helpers; it holds no state, so world and stars come from the caller.
 */
#include "screens/PopupStars.h"

#include <algorithm>

#include "engine/TweenManager.h"
#include "engine/World.h"
#include "level/LevelManager.h"
#include "platform/Audio.h"

namespace Zephrane::Scripts::Popups {

void PopupStars::HideAll(const std::vector<engine::Ref<engine::GameObject>>& stars) {
    for (const auto& star : stars)
        if (engine::GameObject* object = star.get()) object->SetActive(false);
}

engine::Routine PopupStars::LightOneByOne(engine::World* world, std::vector<engine::Ref<engine::GameObject>> stars,
                                          int count) {
    // A count of 5 with three stars lights three; zero or less lights none.
    const int lit = std::min(count, static_cast<int>(stars.size()));
    for (int i = 0; i < lit; ++i) {
        co_await engine::WaitForSeconds(kSecondsApart);
        // Looked up after the wait, since the star may have gone during it.
        if (engine::GameObject* star = stars[static_cast<std::size_t>(i)].get()) Light(*world, *star);
    }
}

void PopupStars::Light(engine::World& world, engine::GameObject& star) {
    star.SetActive(true);
    // Starts oversized and shrinks to 1; OutBack dips slightly below that before settling.
    star.transform().localScale = {1.8f, 1.8f, 1};
    engine::TweenManager::Of(world).Scale(star.transform(), 1.f, 0.35f).SetEase(engine::Ease::OutBack);
    if (auto* audio = world.Service<platform::Audio>()) audio->PlayOneShot("pop");
}

void PopupStars::ResetFastClock(engine::World& world) {
    // A paused clock at 0 stays paused.
    if (world.time().timeScale > 1) world.time().timeScale = 1;
}

int PopupStars::EarnedStars() {
    const auto* level = LevelHandle::LevelManager::Instance();
    return level ? level->EarnedStars() : 0;
}

} // namespace Zephrane::Scripts::Popups
