// RestAPI's account side: registration, e-mail and Google login, sign-out and
// the blocked-account sequence, with the forms' marks and messages.
#include "backend/RestAPI.h"

#include "backend/AccountSession.h"
#include "backend/CredentialManager.h"
#include "backend/FailureClassifier.h"
#include "backend/FormMarks.h"
#include "backend/JsonRecord.h"
#include "backend/LoginPushSwitch.h"
#include "backend/LoginSecrets.h"
#include "backend/PlayServices.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/Preferences.h"

namespace {

// May return null when the world has no preferences service. The helpers below turn that into 0,
// an empty string or a write that does nothing, so the account code never checks for it.
platform::Preferences* Prefs(const engine::World& world) { return world.Service<platform::Preferences>(); }

// An absent key and an absent service both read as 0, the same as a flag that is switched off.
// Deleting a key in signOut therefore resets it.
int GetInt(const engine::World& world, const char* key) {
    auto* p = Prefs(world);
    return p ? p->GetInt(key, 0) : 0;
}

std::string GetString(const engine::World& world, const char* key) {
    auto* p = Prefs(world);
    return p ? p->GetString(key, "") : std::string{};
}

// Writes the whole batch and then saves once, so related flags such as those of a login reach Save
// together.
void SetInts(engine::World& world, std::initializer_list<std::pair<const char*, int>> values) {
    auto* p = Prefs(world);
    if (!p) return;
    for (const auto& [key, value] : values) p->SetInt(key, value);
    p->Save();
}

// Does not call Save. OnRegistered and OnLoggedIn store "reffcode" this way just before SetInts,
// whose Save follows.
void SetString(engine::World& world, const char* key, const std::string& value) {
    if (auto* p = Prefs(world)) p->SetString(key, value);
}

// The category the forms use for a classified failure: 1 e-mail, 2 password, 3 referral code or credentials.
int CategoryOf(BackendFailure failure) {
    switch (failure) {
        case BackendFailure::IncorrectEmail:
        case BackendFailure::EmailAlreadyRegistered:
        case BackendFailure::UserNotFound: return 1;
        case BackendFailure::PasswordTooShort:
        case BackendFailure::IncorrectPassword: return 2;
        // Category 3 is shown differently by the two forms: registration puts the message in its
        // fourth label, login repeats it under both fields.
        case BackendFailure::InvalidReferalCode:
        case BackendFailure::InvalidCredentials: return 3;
        // AccountBlocked ends here too. It has its own route through userBlocked, and 0 keeps the
        // callers from writing "error" or apiErrorResponse for it.
        default: return 0;
    }
}

} // namespace

// Checks run in order and stop at the first that fails, so one problem is marked at a time: with
// e-mail and password both empty, just the e-mail is marked. The referral code is not checked,
// because it is optional. Nothing is sent until the three fields are filled and the passwords are
// equal.
void RestAPI::registerWithUs() {
    const std::string email = FormMarks::TextOf(emailForRegisterIF);
    const std::string password = FormMarks::TextOf(pwdForRegisterIF);
    const std::string confirmation = FormMarks::TextOf(conPwdForRegisterIF);
    if (email.empty()) {
        FormMarks::Tint(emailForRegisterIF);
        FormMarks::Say(EmptyFieldforRegister1, "*Required");
        Invoke(
            [this] {
                for (auto* field : {&emailForRegisterIF, &pwdForRegisterIF, &conPwdForRegisterIF})
                    FormMarks::Untint(*field);
                for (auto* label : {&EmptyFieldforRegister1, &EmptyFieldforRegister2, &EmptyFieldforRegister3,
                                    &EmptyFieldforRegister4})
                    FormMarks::Say(*label, "");
            },
            5.f);
    } else if (password.empty()) {
        FormMarks::Tint(pwdForRegisterIF);
        FormMarks::Say(EmptyFieldforRegister2, "*Required");
        Invoke([this] { FormMarks::Untint(pwdForRegisterIF), FormMarks::Say(EmptyFieldforRegister2, ""); }, 35.f);
    } else if (confirmation.empty()) {
        FormMarks::Tint(conPwdForRegisterIF);
        FormMarks::Say(EmptyFieldforRegister3, "*Required");
        Invoke([this] { FormMarks::Untint(conPwdForRegisterIF), FormMarks::Say(EmptyFieldforRegister3, ""); }, 5.f);
    } else if (password != confirmation) {
        FormMarks::Say(EmptyFieldforRegister3, "*Password does not match");
        // A mismatch tints no field, so only the label has to be cleared.
        Invoke([this] { FormMarks::Say(EmptyFieldforRegister3, ""); }, 5.f);
    } else {
        SendRegistration(email, password);
    }
}

// Sends the checked form. E-mail and password are copied into the reply callback because
// OnRegistered stores what was submitted, whatever the player has typed into the fields since.
void RestAPI::SendRegistration(const std::string& email, const std::string& password) {
    Register record;
    record.email = email;
    record.password = password;
    record.referred_by = FormMarks::TextOf(reffForRegisterIF);
    auto self = ref<RestAPI>();
    // The session number at sending time is compared again when the answer arrives. Both callbacks
    // drop the answer if the component is gone or the number has changed, so a late reply cannot
    // alter another session's state.
    const int session = AccountSession::Session(world());
    Send(platform::HttpMethod::Post, "user/register", backend::ToBody(record), false, false)
        .Then([self, session, email, password](const platform::HttpResponse& reply) {
            auto* api = self.get();
            if (!api || AccountSession::Session(api->world()) != session) return;
            auto parsed = backend::FromBody<Register>(reply.body);
            // A reply that cannot be parsed is handled as a failure. The raw body goes along
            // because the classifier works on the body, not on the parse error.
            if (!parsed.ok()) return api->OnRegistrationFailed({reply.status, parsed.error(), reply.body});
            api->OnRegistered(parsed.value(), email, password);
        })
        .Catch([self, session](const platform::HttpError& failure) {
            auto* api = self.get();
            if (api && AccountSession::Session(api->world()) == session) api->OnRegistrationFailed(failure);
        });
}

// Turns a successful registration into a signed-in state without a separate login. The session
// gets its token before GetUpdatedScore runs at the end, since the score read belongs to the
// signed-in account. If the reply names no e-mail, the submitted one is used.
void RestAPI::OnRegistered(const Register& reply, const std::string& email, const std::string& password) {
    SetString(world(), "playerEmail", email);
    LoginSecrets::StorePassword(world(), password);
    AccountSession::SignedIn(world(), reply.token, reply.email.empty() ? email : reply.email);
    clearallInputsforRegister();
    ShowSuccessNotice("Registered Successfully");
    FormMarks::Show(RegisterWithUsPanel, false);
    FormMarks::Show(menuHeadPanel, true);
    Invoke([this] { hideSuccess(); }, 3.f);
    SetString(world(), "reffcode", reply.referralCode);
    // "registerwithus" = 1, together with the e-mail and password stored above, is what lets
    // loginWithUs log in again from an empty form.
    SetInts(world(), {{"firstTime", 1}, {"signin", 1}, {"guest", 1}, {"registerwithus", 1}});
    ShowSignedInButtons(true);
    FormMarks::Show(logOutBtn, true);
    FormMarks::Show(logInPanel, false);
    GetUpdatedScore();
}

// The category passes through the "error" preference: PasswordTooShort, for example, gives 2,
// which is saved, read back and shown as the classifier's message under the password with both
// password fields tinted.
void RestAPI::OnRegistrationFailed(const platform::HttpError& failure) {
    engine::Log::Info(failure.body);
    const BackendFailure kind = FailureClassifier::Classify(BackendCall::Register, failure.body);
    // This only schedules the sign-out, so the rest of the failure handling still runs first.
    if (kind == BackendFailure::AccountBlocked) userBlocked();
    if (const int category = CategoryOf(kind); category != 0) {
        apiErrorResponse = std::string(FailureClassifier::Message(kind));
        SetInts(world(), {{"error", category}});
    }
    ShowRegistrationFailure(GetInt(world(), "error"));
}

void RestAPI::ShowRegistrationFailure(int category) {
    if (category == 1) {
        if (auto* credentials = CredentialManager::Instance()) credentials->Error(credentials->SignUpemailError);
        FormMarks::Say(EmptyFieldforRegister1, apiErrorResponse);
        // The e-mail text stays so that the player can correct it; the other three fields have to
        // be typed again.
        for (auto* field : {&pwdForRegisterIF, &conPwdForRegisterIF, &reffForRegisterIF}) FormMarks::Empty(*field);
        FormMarks::Tint(emailForRegisterIF);
    } else if (category == 2) {
        FormMarks::Say(EmptyFieldforRegister2, apiErrorResponse);
        FormMarks::Tint(pwdForRegisterIF);
        FormMarks::Tint(conPwdForRegisterIF);
    } else if (category == 3) {
        FormMarks::Say(EmptyFieldforRegister4, apiErrorResponse);
    }
    Invoke(
        [this] {
            // The referral field is left out because no branch tints it.
            for (auto* field : {&emailForRegisterIF, &pwdForRegisterIF, &conPwdForRegisterIF})
                FormMarks::Untint(*field);
            for (auto* label :
                 {&EmptyFieldforRegister1, &EmptyFieldforRegister2, &EmptyFieldforRegister3, &EmptyFieldforRegister4})
                FormMarks::Say(*label, "");
        },
        5.f);
}

// Handles two cases. With both fields empty and "registerwithus" at 1, the stored credentials are
// replayed. Otherwise both fields are required, and unlike registration, both are marked at once
// when both are empty.
void RestAPI::loginWithUs() {
    const std::string email = FormMarks::TextOf(emailForLoginIF);
    const std::string password = FormMarks::TextOf(pwdForLoginIF);
    auto clearLater = [this] {
        Invoke(
            [this] {
                FormMarks::Untint(emailForLoginIF), FormMarks::Untint(pwdForLoginIF);
                FormMarks::Say(EmptyFieldforLogin1, ""), FormMarks::Say(EmptyFieldforLogin2, "");
            },
            3.f);
    };
    Login record;
    record.loginType = "local";
    // All three conditions matter: one filled field means the player is typing, so the missing one
    // is marked instead of being replaced by a stored value.
    if (email.empty() && password.empty() && GetInt(world(), "registerwithus") == 1) {
        record.email = GetString(world(), "playerEmail");
        record.password = LoginSecrets::Password(world());
        return SendLogin(std::move(record), LoginForm::Replay);
    }
    if (email.empty()) FormMarks::Tint(emailForLoginIF), FormMarks::Say(EmptyFieldforLogin1, "*required");
    if (password.empty()) FormMarks::Tint(pwdForLoginIF), FormMarks::Say(EmptyFieldforLogin2, "*required");
    if (email.empty() || password.empty()) return clearLater();
    // Kept here for a later replay, since OnLoggedIn itself writes neither "playerEmail" nor the
    // password.
    SetString(world(), "playerEmail", email);
    LoginSecrets::StorePassword(world(), password);
    record.email = email;
    record.password = password;
    SendLogin(std::move(record), LoginForm::Typed);
}

void RestAPI::loginwithus() { loginWithUs(); }

void RestAPI::loginWithGoogle() {
    const std::string email = GetString(world(), "userGoogleAccountEmail");
    FormMarks::Say(debugText, email);
    // A missing preference reads as 0 and means a first Google login; 1, set by OnLoggedIn after a
    // Google success, means a repeated one. With other values nothing is sent.
    const int form = GetInt(world(), "userSelectedGoogleSignIn");
    if (form != 0 && form != 1) return;
    Login record;
    record.email = email; // sent as the record asks; the backend believes only the token
    record.loginType = "google";
    if (auto* services = PlayServices::Instance()) record.userToken = services->IdToken();
    SendLogin(std::move(record), form == 1 ? LoginForm::GoogleRepeat : LoginForm::GoogleFirst);
}

// Shared by the four login forms. The form travels with both callbacks, because the request itself
// does not tell a replay from a typed login, yet the two are answered differently on screen.
void RestAPI::SendLogin(Login record, LoginForm form) {
    auto self = ref<RestAPI>();
    const int session = AccountSession::Session(world());
    // Copied for the reply callback, where it stands in if the server's user record has no e-mail.
    const std::string typedEmail = record.email;
    Send(platform::HttpMethod::Post, "user/login", backend::ToBody(record), false, false)
        .Then([self, session, form, typedEmail](const platform::HttpResponse& reply) {
            auto* api = self.get();
            // A reply to a login made before a sign-out must not sign the player back in.
            if (!api || AccountSession::Session(api->world()) != session) return;
            auto parsed = backend::FromBody<Login>(reply.body);
            if (!parsed.ok()) return api->OnLoginFailed({reply.status, parsed.error(), reply.body}, form);
            api->OnLoggedIn(parsed.value(), form, typedEmail);
        })
        .Catch([self, session, form](const platform::HttpError& failure) {
            auto* api = self.get();
            if (api && AccountSession::Session(api->world()) == session) api->OnLoginFailed(failure, form);
        });
}

// Two flags derived from the form steer everything here. GoogleFirst is google but not quiet, so
// it shows the notice and the logout button; Replay is quiet but not google, so it shows neither
// and sets "registerwithus" to 1.
void RestAPI::OnLoggedIn(const Login& reply, LoginForm form, const std::string& typedEmail) {
    const bool google = form == LoginForm::GoogleFirst || form == LoginForm::GoogleRepeat;
    const bool quiet = form == LoginForm::Replay || form == LoginForm::GoogleRepeat;
    AccountSession::SignedIn(world(), reply.token, reply.user.email.empty() ? typedEmail : reply.user.email);
    SetString(world(), "reffcode", reply.referral_id);
    LoginPushSwitch::Handle(world(), reply.user.is_notification, quiet);
    clearallInputsforLogin();
    if (!quiet) ShowSuccessNotice("Logged In Successfully");
    ShowSignedInButtons(true);
    if (!quiet) FormMarks::Show(logOutBtn, true);
    // The last two flags exclude each other. After a Google login, "registerwithus" 0 turns off
    // the empty-form replay and "userSelectedGoogleSignIn" 1 makes the next Google login a
    // GoogleRepeat; a local login does the reverse.
    SetInts(world(), {{"signin", 1},
                      {"firstTime", 1},
                      {"guest", 1},
                      {"registerwithus", google ? 0 : 1},
                      {"userSelectedGoogleSignIn", google ? 1 : 0}});
    FormMarks::Show(logInPanel, false);
    FormMarks::Show(menuHeadPanel, true);
    if (form == LoginForm::GoogleRepeat) FormMarks::Say(debugText, "success in google login");
    GetUpdatedScore();
    Invoke([this] { hideSuccess(); }, 3.f);
}

void RestAPI::OnLoginFailed(const platform::HttpError& failure, LoginForm form) {
    engine::Log::Info(failure.body);
    const BackendFailure kind = FailureClassifier::Classify(BackendCall::Login, failure.body);
    if (kind == BackendFailure::AccountBlocked) userBlocked();
    // Google logins have no typed fields to mark, so the raw body goes to debugText and the saved
    // "error" category stays untouched. The blocked check comes before this return so that it
    // covers Google accounts as well.
    if (form == LoginForm::GoogleFirst || form == LoginForm::GoogleRepeat)
        return FormMarks::Say(debugText, failure.body);
    if (const int category = CategoryOf(kind); category != 0) {
        apiErrorResponse = std::string(FailureClassifier::Message(kind));
        SetInts(world(), {{"error", category}});
    }
    ShowLoginFailure(GetInt(world(), "error"));
}

// Both fields are tinted for every category, even 0, where no label text is set.
void RestAPI::ShowLoginFailure(int category) {
    FormMarks::Tint(emailForLoginIF);
    FormMarks::Tint(pwdForLoginIF);
    auto* credentials = CredentialManager::Instance();
    if (category == 1) {
        if (credentials) credentials->Error(credentials->LoginemailError);
        FormMarks::Say(EmptyFieldforLogin1, apiErrorResponse);
        FormMarks::Say(EmptyFieldforLogin2, "");
    } else if (category == 2) {
        if (credentials) credentials->Error(credentials->LoginpasswordError);
        FormMarks::Say(EmptyFieldforLogin2, apiErrorResponse);
    } else if (category == 3) {
        // Wrong credentials do not say which field is at fault, so both labels carry the message.
        FormMarks::Say(EmptyFieldforLogin1, apiErrorResponse);
        FormMarks::Say(EmptyFieldforLogin2, apiErrorResponse);
    }
    Invoke(
        [this] {
            FormMarks::Untint(emailForLoginIF), FormMarks::Untint(pwdForLoginIF);
            FormMarks::Say(EmptyFieldforLogin1, ""), FormMarks::Say(EmptyFieldforLogin2, "");
        },
        3.f);
}

// The text is set before the panel is activated, so it appears with the new wording. It does not
// close itself: both callers schedule hideSuccess 3 s later.
void RestAPI::ShowSuccessNotice(const std::string& message) {
    if (!successfull) return;
    if (auto* text = successfull->GetComponentInChildren<engine::Text>(true)) text->text = message;
    successfull->SetActive(true);
}

void RestAPI::SignOutWithUs() {
    Invoke(
        [this] {
            hidelogout();
            // Order matters: signOut deletes "signin", then OnSignOut writes it back as 0, leaving
            // an explicit signed-out value.
            signOut();
            OnSignOut();
        },
        1.5f);
}

// Removes the account's local data. "server" and "type" hold the pending score, so deleting them
// keeps it from being reported under the next account.
void RestAPI::signOut() {
    if (auto* p = Prefs(world())) {
        for (const char* key : {"registerwithus", "UID", "signin", "playerEmail", "coins", "server", "type",
                                "scoresfromserver", "leaderboardbtn", "guest", "firstTime", "userSelectedGoogleSignIn"})
            p->DeleteKey(key);
        p->Save();
    }
    AccountSession::SignedOut(world()); // "idtoken" and "playerpwd" live in the protected storage
    ShowCoins(world(), 0);              // the coins were the account's
    ScreenStart();
}

void RestAPI::OnSignOut() {
    ShowSignedInButtons(false);
    FormMarks::Show(CashOutPanel, false);
    SetInts(world(), {{"signin", 0}});
}

void RestAPI::SignOutFromGoogle() { OnSignOut(); }

void RestAPI::hidelogout() {}

// Returns at once, and the sign-out follows in steps: 1 s, then 0.1 s, then the 1.5 s of
// SignOutWithUs, so about 2.6 s pass before signOut runs.
void RestAPI::userBlocked() {
    Invoke([this] { Invoke([this] { SignOutWithUs(); }, 0.1f); }, 1.f);
}

void RestAPI::hideSuccess() { FormMarks::Show(successfull, false); }

void RestAPI::clearallInputsforRegister() {
    for (auto* field : {&emailForRegisterIF, &pwdForRegisterIF, &conPwdForRegisterIF}) {
        FormMarks::Untint(*field);
        FormMarks::Empty(*field);
    }
    for (auto* label : {&EmptyFieldforRegister1, &EmptyFieldforRegister2, &EmptyFieldforRegister3})
        FormMarks::Say(*label, "");
}

// Removes marks as well as text, because a login can succeed before the 3 s timer of an earlier
// failure has cleared them.
void RestAPI::clearallInputsforLogin() {
    for (auto* field : {&emailForLoginIF, &pwdForLoginIF}) {
        FormMarks::Untint(*field);
        FormMarks::Empty(*field);
    }
    FormMarks::Say(EmptyFieldforLogin1, "");
    FormMarks::Say(EmptyFieldforLogin2, "");
}

// The two login buttons and the cash-out button are always opposites. logOutBtn is left to the
// callers, since a quiet login does not show it.
void RestAPI::ShowSignedInButtons(bool signedIn) {
    FormMarks::Show(loginButtonTopBar, !signedIn);
    FormMarks::Show(loginButtonSettings, !signedIn);
    FormMarks::Show(cashoutButtonTopBar, signedIn);
}
