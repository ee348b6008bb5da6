/*
 * Checks what was typed into the login and sign-up forms, shows timed notices and switches panels
 * once the player is in. Login and SignUp each return at once unless credentialType names their
 * own form, then read the fields through TextOf and store the results in their condition flags.
 * One component registers itself with the world, and Instance finds it there.
 */
#include "backend/CredentialManager.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace {

// A field that is not assigned reads as empty text, so it fails the checks the same way as one
// left blank.
std::string TextOf(const engine::Ref<engine::InputField>& field) { return field ? field->text : std::string{}; }

} // namespace

CredentialManager* CredentialManager::Instance() { return engine::World::Current().Instance<CredentialManager>(); }

bool CredentialManager::AcceptsEmail(const std::string& email) {
    return !email.empty() && email.find('@') != std::string::npos && email.find('.') != std::string::npos &&
           email.find("com") != std::string::npos && email.find("@.") == std::string::npos;
}

void CredentialManager::Awake() {
    // A component whose registration is refused destroys itself, so the one already registered
    // stays the shared instance.
    if (!world().RegisterInstance(*this)) world().Destroy(*this);
}

void CredentialManager::OnDestroy() { world().ClearInstance(*this); }

void CredentialManager::Error(const engine::Ref<engine::GameObject>& notice) {
    if (!notice) return;
    notice->SetActive(true);
    // The notice is captured by its own ref and tested again when the timer fires, since it may
    // have been destroyed during the wait.
    Invoke(
        [notice] {
            if (notice) notice->SetActive(false);
        },
        kNoticeSeconds);
}

void CredentialManager::Login() {
    if (credentialType != credentialTypes::login) return;
    loginConditions[0] = AcceptsEmail(TextOf(emailLogin));
    if (!loginConditions[0]) Error(LoginemailError);
    loginConditions[1] = !TextOf(passwordLogin).empty();
    // The "*required" notice is held back while LoginpasswordError2 is showing, so the two
    // password notices do not appear together.
    if (loginConditions[1] || (LoginpasswordError2 && LoginpasswordError2->activeSelf())) return;
    if (LoginpasswordError)
        if (auto* text = LoginpasswordError->GetComponentInChildren<engine::Text>(true)) text->text = "*required";
    // Called after the text is set, so the notice already has its words when it becomes visible.
    Error(LoginpasswordError);
}

void CredentialManager::SignUp() {
    if (credentialType != credentialTypes::signup) return;
    signupConditions[0] = AcceptsEmail(TextOf(emailSignUp));
    signupConditions[1] = !TextOf(passwordSignUp).empty();
    // Two empty passwords also match, so this flag can be true while signupConditions[1] is false;
    // a complete form needs both.
    signupConditions[2] = TextOf(confirmpasswordSignUp) == TextOf(passwordSignUp);
}

void CredentialManager::OnSuccessLoginSignUp() {
    // The loops go over addresses of the fields, so no ref is copied, and each one is tested
    // because a scene may leave it unassigned.
    for (auto* hidden : {&credentialUI, &logUI})
        if (*hidden) (*hidden)->SetActive(false);
    for (auto* shown : {&cashUI, &mainPanel})
        if (*shown) (*shown)->SetActive(true);
}

// The path is looked up on each press, so one operation serves any password field; a path that
// finds no object or no input field changes nothing.
void CredentialManager::ShowUserPassword(std::string inputPath) {
    auto* object = world().Find(inputPath);
    auto* input = object ? object->GetComponent<engine::InputField>() : nullptr;
    if (!input) return;
    using Type = engine::InputField::ContentType;
    // Any type other than Password turns into Password, and Password turns into Standard. A field
    // that starts with some third type therefore does not get it back after two presses.
    input->contentType = input->contentType == Type::Password ? Type::Standard : Type::Password;
    input->SetTextWithoutNotify(input->text); // redraws with the new mode
}

BW_REGISTER_COMPONENT(CredentialManager, "CredentialManager") {
    r.Field("credentialType", &CredentialManager::credentialType);
    r.Field("credentialUI", &CredentialManager::credentialUI);
    r.Field("mainPanel", &CredentialManager::mainPanel);
    r.Field("cashUI", &CredentialManager::cashUI);
    r.Field("logUI", &CredentialManager::logUI);
    r.Field("emailLogin", &CredentialManager::emailLogin);
    r.Field("passwordLogin", &CredentialManager::passwordLogin);
    r.Field("LoginemailError", &CredentialManager::LoginemailError);
    r.Field("LoginpasswordError", &CredentialManager::LoginpasswordError);
    r.Field("LoginpasswordError2", &CredentialManager::LoginpasswordError2);
    r.Field("emailSignUp", &CredentialManager::emailSignUp);
    r.Field("passwordSignUp", &CredentialManager::passwordSignUp);
    r.Field("confirmpasswordSignUp", &CredentialManager::confirmpasswordSignUp);
    r.Field("SignUpemailError", &CredentialManager::SignUpemailError);
    r.Field("SignUpPasswordError", &CredentialManager::SignUpPasswordError);
    r.Field("SignUpPasswordError2", &CredentialManager::SignUpPasswordError2);
    r.Field("SignUpConfirmPasswordError", &CredentialManager::SignUpConfirmPasswordError);
    r.Operation("Login", &CredentialManager::Login);
    r.Operation("SignUp", &CredentialManager::SignUp);
    r.Operation("OnSuccessLoginSignUp", &CredentialManager::OnSuccessLoginSignUp);
    r.Operation("ShowUserPassword", &CredentialManager::ShowUserPassword);
}
