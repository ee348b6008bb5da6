/*
 * Copies the stored coin count into both linked widgets at start; a later change of the preference
 * is not followed.
 */
#include "shell/UpdateCoins.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/Preferences.h"

BW_REGISTER_COMPONENT(UpdateCoins, "UpdateCoins") {
    r.Field("totalAmountforWithdraw", &UpdateCoins::totalAmountforWithdraw);
    r.Field("requiredAmount", &UpdateCoins::requiredAmount);
}

void UpdateCoins::Start() {
    auto* prefs = world().Service<platform::Preferences>();
    // Both widgets show "0" when there is no preferences service or no stored count.
    const std::string coins = std::to_string(prefs ? prefs->GetInt("coins", 0) : 0);
    if (engine::InputField* field = totalAmountforWithdraw.get()) field->SetText(coins);
    if (engine::Text* label = requiredAmount.get()) label->text = coins;
}
