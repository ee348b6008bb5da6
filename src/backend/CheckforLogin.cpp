/*
 * On being enabled, hides its own object and shows LoginUI, if set, unless the stored signin
 * preference is non-zero; without preferences it does the same.
 */
#include "backend/CheckforLogin.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "platform/Preferences.h"

void CheckforLogin::OnEnable() {
    auto* preferences = world().Service<platform::Preferences>();
    if (preferences && preferences->GetInt("signin", 0) != 0) return;
    gameObject().SetActive(false);
    if (LoginUI) LoginUI->SetActive(true);
}

BW_REGISTER_COMPONENT(CheckforLogin, "CheckforLogin") { r.Field("LoginUI", &CheckforLogin::LoginUI); }
