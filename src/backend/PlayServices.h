#pragma once
// Google sign-in through the platform's games sign-in service (on the
// desktop: the system browser and the identity module), then the backend's
// "google" login and the engine vendor's authentication with the same token.
// The identity token stays in memory only.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}
namespace platform {
struct GamesSignInResult;
}

class PlayServices : public engine::Component {
public:
    static constexpr float kSecondAuthenticationDelay = 3.f;

    engine::Ref<engine::Text> debugText, debugText1, debugText2;
    // Normally empty; when set it replaces the Google e-mail.
    std::string userEmail;
    // The sign-in client id at the identity module (a setting shared with it); empty: the game's backend settings.
    std::string webClientId;

    static PlayServices* Instance();

    void Awake() override;
    void OnDestroy() override;

    void signInWithGoogle();
    void SignOutUser();
    const std::string& IdToken() const { return idToken_; }

private:
    void StoreEmail(const platform::GamesSignInResult& result);
    void AuthenticateAgain();
    void SignInToVendor();
    void LinkToGoogle();

    std::string idToken_;
};
