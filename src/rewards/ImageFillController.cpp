/*
 * Enabling the object resets the slider and notes the start time; Update then moves the slider
 * evenly until fillingTime has passed, hides the object and asks HomeScreen for the open ad.
 * isFilling limits that hand-over to once per enabling.
 */
#include "rewards/ImageFillController.h"

#include <algorithm>

#include "ads/HomeScreen.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Slider.h"
#include "engine/World.h"

BW_REGISTER_COMPONENT(ImageFillController, "ImageFillController") {
    r.Field("fillSlider", &ImageFillController::fillSlider);
    r.Field("targetFillValue", &ImageFillController::targetFillValue);
    r.Field("fillingTime", &ImageFillController::fillingTime);
}

void ImageFillController::OnEnable() {
    initialFillValue = 0;
    if (engine::Slider* slider = fillSlider.get()) slider->SetValue(0);
    isFilling = true;
    fillStartTime = world().time().unscaledTime;
}

// Real time: the bar fills at the same pace whatever holds the game clock.
void ImageFillController::Update() {
    engine::Slider* slider = fillSlider.get();
    if (!isFilling || !slider) return;
    const float since = world().time().unscaledTime - fillStartTime;
    if (slider->value() != targetFillValue) {
        // A fillingTime of zero or less counts as full instead of being divided by. With 2 seconds
        // and a target of 1, half a second gives 0.25.
        const float t = fillingTime > 0 ? std::clamp(since / fillingTime, 0.0f, 1.0f) : 1.0f;
        slider->SetValue(initialFillValue + t * (targetFillValue - initialFillValue));
    }
    // Time decides the end, not the slider, so a slider already at its target still waits.
    if (since < fillingTime) return;
    slider->SetValue(targetFillValue);
    isFilling = false;
    gameObject().SetActive(false);
    if (HomeScreen* ads = HomeScreen::instance()) ads->ShowOpenAd();
    engine::Log::Info("SHOW OPEN");
}
