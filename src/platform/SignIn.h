#pragma once
// Signing the player in: the phone's games sign-in service (which yields an
// e-mail and an identity token) and the engine vendor's authentication
// service (anonymous sign-in, sign-in and linking with a Google token).
#include <functional>
#include <string>

namespace platform {

struct GamesSignInConfig {
    std::string webClientId;
    bool requestEmail = true;
    bool requestIdToken = true;
};

enum class SignInStatus { Success, Canceled, Failed };

struct GamesSignInResult {
    SignInStatus status = SignInStatus::Failed;
    std::string email;
    std::string idToken;
    std::string displayName;
    std::string error; // empty on success
};

struct AuthError {
    // The account is already linked with another player.
    static constexpr int kAlreadyLinked = 409;
    int code = 0;
    std::string message;
};

class SignIn {
public:
    virtual ~SignIn() = default;

    // The phone's games sign-in.
    virtual void Configure(const GamesSignInConfig& config) = 0;
    virtual void Authenticate(std::function<void(const GamesSignInResult&)> onResult) = 0;
    virtual void SignOutOfGames() = 0;

    // The vendor's authentication service; success hands over its player id.
    using OnSignedIn = std::function<void(const std::string& playerId)>;
    using OnAuthFailure = std::function<void(const AuthError&)>;
    virtual void SignInAnonymously(OnSignedIn onSuccess, OnAuthFailure onFailure) = 0;
    virtual void SignInWithGoogle(const std::string& idToken, OnSignedIn onSuccess, OnAuthFailure onFailure) = 0;
    virtual void LinkWithGoogle(const std::string& idToken, OnSignedIn onSuccess, OnAuthFailure onFailure) = 0;
    virtual bool IsSignedIn() const = 0;
    virtual std::string PlayerId() const = 0;
    virtual void SignOut() = 0;
    // The access token of the vendor service after its sign-in; empty before.
    virtual std::string AccessToken() const { return {}; }

    // Moves the sign-in on and runs its callbacks, on the main thread; the
    // game calls it once per frame.
    virtual void Poll() {}
};

} // namespace platform
