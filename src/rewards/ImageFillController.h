#pragma once
// The start screen's two-second loading bar; when it is full it hides and
// hands over to the app-open ad.
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Slider;
}

class ImageFillController : public engine::Component {
public:
    engine::Ref<engine::Slider> fillSlider;
    float targetFillValue = 1.0f;
    float fillingTime = 2.0f;
    float initialFillValue = 0;
    float fillStartTime = 0; // seconds of real time
    bool isFilling = false;

    void OnEnable() override;
    void Update() override;
};
