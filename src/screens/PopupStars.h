#pragma once
// The three stars of the end-of-level popups: all hidden when the popup opens,
// then the earned ones lit one by one, each with a little pop.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class World;
}

namespace Zephrane::Scripts::Popups {

class PopupStars {
public:
    static constexpr float kSecondsApart = 0.5f;

    static void HideAll(const std::vector<engine::Ref<engine::GameObject>>& stars);
    // Lights the first `count` stars, the first half a second after the start.
    static engine::Routine LightOneByOne(engine::World* world, std::vector<engine::Ref<engine::GameObject>> stars,
                                         int count);
    // A level's end sequence may run the clock fast; the popup counts in real seconds again.
    static void ResetFastClock(engine::World& world);
    // The stars the running level's score has earned (0 without a level).
    static int EarnedStars();

private:
    static void Light(engine::World& world, engine::GameObject& star);
};

} // namespace Zephrane::Scripts::Popups
