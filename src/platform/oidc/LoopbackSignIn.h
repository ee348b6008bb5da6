#pragma once
// Google sign-in on the desktop, the way a native app does it (RFC 8252): the
// system browser opens the identity provider's authorisation page with a PKCE
// challenge (RFC 7636, S256) and a loopback redirect this class listens on;
// the code that comes back is exchanged for an identity token. Like the
// phone's games service it stays signed in: a second Authenticate answers at
// once with the same account until SignOutOfGames or until its token is about
// to expire.
//
// The engine vendor's authentication is the identity module's vendor part:
// anonymous players, sign-in with the identity token, and linking the two.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Crypto.h"
#include "platform/Http.h"
#include "platform/SignIn.h"
#include "platform/SystemServices.h"
#include "platform/loopback/LoopbackRedirectListener.h"

namespace platform {

class LoopbackSignIn : public SignIn {
public:
    static constexpr std::chrono::seconds kBrowserWait{300};

    // identityBase: the identity module's address without a final "/" (its issuer).
    LoopbackSignIn(std::shared_ptr<HttpClient> http, std::shared_ptr<SystemServices> system,
                   std::shared_ptr<SecureRandom> random, std::string identityBase);

    void Configure(const GamesSignInConfig& config) override;
    void Authenticate(std::function<void(const GamesSignInResult&)> onResult) override;
    void SignOutOfGames() override;

    void SignInAnonymously(OnSignedIn onSuccess, OnAuthFailure onFailure) override;
    void SignInWithGoogle(const std::string& idToken, OnSignedIn onSuccess, OnAuthFailure onFailure) override;
    void LinkWithGoogle(const std::string& idToken, OnSignedIn onSuccess, OnAuthFailure onFailure) override;
    bool IsSignedIn() const override { return !playerId_.empty(); }
    std::string PlayerId() const override { return playerId_; }
    std::string AccessToken() const override { return accessToken_; }
    void SignOut() override;

    void Poll() override;

private:
    bool StillSignedIn() const;
    void Begin();
    void OpenAuthorisationPage(const std::string& authorizationEndpoint);
    void OnAnswer(const LoopbackRedirectListener::Query& answer);
    void Exchange(const std::string& code);
    void OnTokenReply(const std::string& body);
    void Finish(GamesSignInResult result);
    void CallVendor(const std::string& path, const std::string& body, OnSignedIn onSuccess, OnAuthFailure onFailure);

    std::shared_ptr<HttpClient> http_;
    std::shared_ptr<SystemServices> system_;
    std::shared_ptr<SecureRandom> random_;
    std::string identityBase_;
    std::string clientId_ = "brindlewick-desktop";

    LoopbackRedirectListener listener_;
    std::vector<std::function<void(const GamesSignInResult&)>> waiting_;
    std::vector<GamesSignInResult> toDeliver_;
    enum class Phase { Idle, Discovery, Browser, Exchange };
    Phase phase_ = Phase::Idle;
    std::chrono::steady_clock::time_point giveUpAt_;
    std::string verifier_, state_, nonce_, redirect_, tokenEndpoint_;
    GamesSignInResult signedIn_;
    std::string playerId_, accessToken_;
};

} // namespace platform
