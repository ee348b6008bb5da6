#pragma once
// The level's number in a label: the level being played, or on the map the
// level about to be played.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

namespace Zephrane::Scripts::GameGUI {

class LevelCounter : public engine::Component {
public:
    engine::Ref<engine::Text> label; // the object's own when not set
    std::string prefix = "Level ";

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    int LevelNumber() const;

private:
    void Refresh();
    int shown_ = -1;
};

} // namespace Zephrane::Scripts::GameGUI
