/*
 * Appends one integer preference directly to extraText at start, so a separating space has to be
 * part of extraText; without a text component or a preferences service nothing is written.
 */
#include "level/ValueFromPrefs.h"

#include "engine/ComponentRegistry.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/Preferences.h"

BW_REGISTER_COMPONENT(ValueFromPrefs, "ValueFromPrefs") {
    r.Field("extraText", &ValueFromPrefs::extraText);
    r.Field("playerPrefKey", &ValueFromPrefs::playerPrefKey);
}

void ValueFromPrefs::Start() {
    auto* label = gameObject().GetComponent<engine::Text>();
    auto* prefs = world().Service<platform::Preferences>();
    if (!label || !prefs) return;
    label->text = extraText + std::to_string(prefs->GetInt(playerPrefKey, 1));
}
