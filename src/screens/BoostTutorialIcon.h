#pragma once
// Shows, inside a tutorial window, the picture of the booster the window
// highlights, once the window has found its button.
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class RectTransform;
}

namespace Zephrane::Scripts::Tutorials {

class TutorialGamePopup;

class BoostTutorialIcon : public engine::Component {
public:
    static constexpr float kScale = 1.5f;

    engine::Ref<TutorialGamePopup> popup;
    engine::Ref<engine::RectTransform> image;

    void Update() override;

private:
    bool shown_ = false;
};

} // namespace Zephrane::Scripts::Tutorials
