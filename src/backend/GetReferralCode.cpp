/*
 * Fills the label from the saved preferences: the stored "reffcode" while "signin" is 1, fixed
 * words otherwise.
 */
#include "backend/GetReferralCode.h"

#include "engine/ComponentRegistry.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/Preferences.h"

void GetReferralCode::Show() {
    if (!referralcodeText) return;
    auto* preferences = world().Service<platform::Preferences>();
    const bool signedIn = preferences && preferences->GetInt("signin", 0) == 1;
    // signedIn is true only when preferences exist, so the pointer is valid here. A signed-in
    // player with no stored code sees an empty label.
    referralcodeText->text = signedIn ? preferences->GetString("reffcode", "") : "your code";
}

BW_REGISTER_COMPONENT(GetReferralCode, "GetReferralCode") {
    r.Field("referralcodeText", &GetReferralCode::referralcodeText);
    r.Operation("Show", &GetReferralCode::Show);
}
