/*
 * Keeps one whole number in step with its store, its label and its listeners. Increment, decrement
 * and the default all go through SetValue, which clamps, saves, brings counters with the same
 * saveName into line and then refreshes this one. Awake loads the stored number first and only
 * then lets the first-start default replace it.
 */
#include "level/GUICounter.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "level/GameSettings.h"
#include "level/SessionCounter.h"
#include "platform/Preferences.h"

BW_REGISTER_COMPONENT(GUICounter, "GUICounter") {
    r.Field("value", &GUICounter::value);
    r.Field("saveName", &GUICounter::saveName);
    r.Field("defaultField", &GUICounter::defaultField);
    r.Field("guiObject", &GUICounter::guiObject);
    r.Operation("SetValue", &GUICounter::SetValue);
    r.Operation("IncrementValue", &GUICounter::IncrementValue);
    r.Operation("DecrementValue", &GUICounter::DecrementValue);
    r.Operation("UpdateGUI", &GUICounter::UpdateGUI);
    r.Operation("RestoreDefault", &GUICounter::RestoreDefault);
}

void GUICounter::Awake() {
    if (!guiObject) {
        if (auto* own = gameObject().GetComponent<engine::Text>()) guiObject = own->ref<engine::Text>();
    }
    auto* prefs = world().Service<platform::Preferences>();
    if (prefs && !saveName.empty()) {
        // Assigned directly, so loading neither writes the preference again nor touches other
        // counters.
        value = std::max(prefs->GetInt(saveName, 0), 0);
        UpdateGUI();
    }
    // Read before SessionCounter counts this start: 0 only on the very first one.
    const int starts = prefs ? prefs->GetInt(SessionCounter::kKey, 0) : 0;
    // Without preferences the start count also reads 0, so the default is then taken at every
    // Awake.
    if (starts < 1 && !defaultField.empty()) RestoreDefault();
}

void GUICounter::SetValue(int v) {
    value = std::max(v, 0);
    if (!saveName.empty()) {
        if (auto* prefs = world().Service<platform::Preferences>()) {
            prefs->SetInt(saveName, value);
            prefs->Save();
        }
        // Every counter that keeps the same preference (the long-lived one and a
        // screen header's) shows the same number.
        for (GUICounter* other : world().FindObjectsOfType<GUICounter>(true))
            if (other != this && other->saveName == saveName && other->value != value) {
                // Set directly because the preference is already saved; going through SetValue
                // would save and search again for each counter.
                other->value = value;
                other->UpdateGUI();
            }
    }
    UpdateGUI();
}

void GUICounter::IncrementValue(int v) { SetValue(value + v); }

// Taking 5 from 3 leaves 0, so a caller that must refuse a shortage has to check the value first,
// as GameManager::Purchasing does.
void GUICounter::DecrementValue(int v) { SetValue(value - v); }

void GUICounter::UpdateGUI() {
    // Listeners are called at every refresh, even when the number is unchanged, and before the
    // label is written.
    OnChangeValue.Invoke(value);
    if (engine::Text* label = guiObject.get()) label->text = std::to_string(value);
}

void GUICounter::RestoreDefault() {
    auto settings = GameSettings::Load(world().content());
    if (!settings) {
        engine::Log::Error("counter default not restored: " + settings.error());
        return;
    }
    SetValue(settings->GetIntAttribute(defaultField));
}
