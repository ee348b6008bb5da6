/*
 * Keeps an on/off choice in the preferences, with no copy in the component. On reads the stored
 * value and Set writes it, so the icon and the panels follow whatever is stored at that moment.
 */
#include "shell/NotificationsOFF.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/World.h"
#include "platform/Preferences.h"

// Any value other than 0 counts as on. A key that was never written, or a world without
// preferences, counts as off.
bool NotificationsOFF::On() const {
    auto* preferences = world().Service<platform::Preferences>();
    return preferences && preferences->GetInt("firebase", 0) != 0;
}

void NotificationsOFF::Set(int value) {
    if (auto* preferences = world().Service<platform::Preferences>()) {
        preferences->SetInt("firebase", value);
        preferences->Save();
    }
}

// The icon is read afresh on each update, so Set does not have to notify it.
void NotificationsOFF::Update() {
    if (iconImage) iconImage->sprite = On() ? onSprite : offSprite;
}

// The panel offered is the one that switches to the other state.
void NotificationsOFF::ShowPanel() {
    // Read once so that the two panels get opposite states: when on, offPanel shows and onPanel is
    // hidden.
    const bool on = On();
    if (onPanel) onPanel->SetActive(!on);
    if (offPanel) offPanel->SetActive(on);
}

void NotificationsOFF::NotificationsTurnedOff() { Set(0); }

void NotificationsOFF::NotificationsTurnedON() { Set(1); }

BW_REGISTER_COMPONENT(NotificationsOFF, "NotificationsOFF") {
    r.Field("offPanel", &NotificationsOFF::offPanel);
    r.Field("onPanel", &NotificationsOFF::onPanel);
    r.Field("iconImage", &NotificationsOFF::iconImage);
    r.Field("onSprite", &NotificationsOFF::onSprite);
    r.Field("offSprite", &NotificationsOFF::offSprite);
    r.Operation("ShowPanel", &NotificationsOFF::ShowPanel);
    r.Operation("NotificationsTurnedOff", &NotificationsOFF::NotificationsTurnedOff);
    r.Operation("NotificationsTurnedON", &NotificationsOFF::NotificationsTurnedON);
}
