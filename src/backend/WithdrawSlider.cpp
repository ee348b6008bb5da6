/*
 * Polls the stored coin count each frame and derives the whole display from it, so no other code
 * has to announce a change.
 */
#include "backend/WithdrawSlider.h"

#include <string>

#include "backend/FormMarks.h"
#include "engine/ComponentRegistry.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/Preferences.h"

void WithdrawSlider::Update() {
    auto* preferences = world().Service<platform::Preferences>();
    const int coins = preferences ? preferences->GetInt("coins", 0) : 0;
    // Set without notifying, so the per-frame update does not fire the slider's change listeners.
    if (slider) slider->SetValueWithoutNotify(static_cast<float>(coins));
    if (yourAmountText) yourAmountText->text = std::to_string(coins);
    if (outofTotalAmountText) outofTotalAmountText->text = std::to_string(coins);
    // Compares what the slider holds after the set, or the plain count when there is no slider.
    // With the default threshold, 49999 keeps the middle background and 50000 replaces it.
    const bool reached = slider ? slider->value() >= static_cast<float>(requiredAmount) : coins >= requiredAmount;
    FormMarks::Show(bottomBG, reached);
    FormMarks::Show(Binance, reached);
    FormMarks::Show(Coinbase, reached);
    FormMarks::Show(midBG, !reached);
}

BW_REGISTER_COMPONENT(WithdrawSlider, "WithdrawSlider") {
    r.Field("slider", &WithdrawSlider::slider);
    r.Field("yourAmountText", &WithdrawSlider::yourAmountText);
    r.Field("outofTotalAmountText", &WithdrawSlider::outofTotalAmountText);
    r.Field("midBG", &WithdrawSlider::midBG);
    r.Field("bottomBG", &WithdrawSlider::bottomBG);
    r.Field("Binance", &WithdrawSlider::Binance);
    r.Field("Coinbase", &WithdrawSlider::Coinbase);
    r.Field("requiredAmount", &WithdrawSlider::requiredAmount);
}
