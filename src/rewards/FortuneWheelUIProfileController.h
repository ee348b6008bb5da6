#pragma once
// Shows the profile counters of the prize kinds the wheel carries.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace FortuneWheel {

class UIProfileController : public engine::Component {
public:
    struct MultiDimensional {
        std::string rewardType; // None, Gold, Energy, Life, Gem1-Gem4, Money
        engine::Ref<engine::GameObject> UIElement;
    };
    std::vector<MultiDimensional> UIProfileElements;

    void Start() override;
    void SetActiveElements();
    std::vector<engine::GameObject*> FindThatElement(const std::string& type) const;
};

} // namespace FortuneWheel
