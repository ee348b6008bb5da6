#pragma once
// Form checks and notices of the login and sign-up panels. Error shows a
// notice for five seconds; Login and SignUp set their condition flags, which
// nothing else reads.
#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class InputField;
}

enum class credentialTypes { login = 0, signup = 1 };

class CredentialManager : public engine::Component {
public:
    static constexpr float kNoticeSeconds = 5.f;

    credentialTypes credentialType = credentialTypes::login;
    engine::Ref<engine::GameObject> credentialUI, mainPanel, cashUI, logUI;
    std::array<bool, 2> loginConditions{};
    engine::Ref<engine::InputField> emailLogin, passwordLogin;
    engine::Ref<engine::GameObject> LoginemailError, LoginpasswordError, LoginpasswordError2;
    std::array<bool, 3> signupConditions{};
    engine::Ref<engine::InputField> emailSignUp, passwordSignUp, confirmpasswordSignUp;
    engine::Ref<engine::GameObject> SignUpemailError, SignUpPasswordError, SignUpPasswordError2,
        SignUpConfirmPasswordError;

    static CredentialManager* Instance();
    // An e-mail the forms accept: not empty, with "@", "." and "com", without "@.".
    static bool AcceptsEmail(const std::string& email);

    void Awake() override;
    void OnDestroy() override;

    void Error(const engine::Ref<engine::GameObject>& notice);
    void Login();
    void SignUp();
    void OnSuccessLoginSignUp();
    // Toggles the input at this path between hidden and plain text.
    void ShowUserPassword(std::string inputPath);
};
