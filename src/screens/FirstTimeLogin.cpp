/*
 * Offers sign-in according to the saved "firstTime" number, where 0 means no account. Start stores
 * that 0 when the key is missing and shows the button after a delay, Update hides the button once
 * the number changes, and OpenLogin swaps the menu for the login screen.
 */
#include "screens/FirstTimeLogin.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "platform/Preferences.h"

namespace Zephrane::MapScripts {

void FirstTimeLogin::Start() {
    // An existing value is left alone, so a number saved earlier survives the next start.
    if (auto* prefs = world().Service<platform::Preferences>(); prefs && !prefs->HasKey("firstTime")) {
        prefs->SetInt("firstTime", 0);
        prefs->Save();
    }
    Invoke([this] { ShowButton(); }, delaySeconds);
}

void FirstTimeLogin::Update() {
    if (firstTimeButton && firstTimeButton->activeSelf() && !HasNoAccount()) firstTimeButton->SetActive(false);
}

bool FirstTimeLogin::HasNoAccount() const {
    auto* prefs = world().Service<platform::Preferences>();
    // Without a Preferences service the answer is false, so the button is not offered and one
    // already showing is hidden.
    return prefs && prefs->GetInt("firstTime", 0) == 0;
}

void FirstTimeLogin::ShowButton() {
    // A button that could open nothing is not offered: the screen has no login yet.
    if (firstTimeButton && loginScreen && HasNoAccount()) firstTimeButton->SetActive(true);
}

void FirstTimeLogin::OpenLogin() {
    // Asked again here because the number may have changed since the button appeared.
    if (!HasNoAccount()) return;
    if (loginScreen) loginScreen->SetActive(true);
    if (menu) menu->SetActive(false);
}

BW_REGISTER_COMPONENT(FirstTimeLogin, "FirstTimeLogin") {
    r.Field("firstTimeButton", &FirstTimeLogin::firstTimeButton);
    r.Field("loginScreen", &FirstTimeLogin::loginScreen);
    r.Field("menu", &FirstTimeLogin::menu);
    r.Field("delaySeconds", &FirstTimeLogin::delaySeconds);
    r.Operation("ShowButton", &FirstTimeLogin::ShowButton);
    r.Operation("OpenLogin", &FirstTimeLogin::OpenLogin);
}

} // namespace Zephrane::MapScripts
