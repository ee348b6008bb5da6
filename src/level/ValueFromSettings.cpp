/*
 * Loads the game settings at start and writes the field named by settingsField to the text
 * component on the same object. A failed load is logged and leaves the label as it was.
 */
#include "level/ValueFromSettings.h"

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "level/GameSettings.h"

BW_REGISTER_COMPONENT(ValueFromSettings, "ValueFromSettings") {
    r.Field("extraText", &ValueFromSettings::extraText);
    r.Field("settingsField", &ValueFromSettings::settingsField);
}

void ValueFromSettings::Start() {
    auto* label = gameObject().GetComponent<engine::Text>();
    if (!label) return;
    auto settings = GameSettings::Load(world().content());
    if (!settings) {
        engine::Log::Error("settings value not shown: " + settings.error());
        return;
    }
    const auto field = settings->GetAttribute(settingsField);
    // A string is unwrapped first, since dump would show it in quotes.
    const std::string shown = field.is_string() ? field.get<std::string>() : field.dump();
    label->text = extraText + " " + shown;
}
