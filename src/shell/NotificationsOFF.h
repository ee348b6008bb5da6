#pragma once
// A purely local on/off preference ("firebase") with its two confirmation
// panels and an icon that shows the state.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Image;
}

class NotificationsOFF : public engine::Component {
public:
    engine::Ref<engine::GameObject> offPanel, onPanel;
    engine::Ref<engine::Image> iconImage;
    std::string onSprite, offSprite;

    void Update() override;
    void ShowPanel();
    void NotificationsTurnedOff();
    void NotificationsTurnedON();

private:
    bool On() const;
    void Set(int value);
};
