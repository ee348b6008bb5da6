#pragma once
// The backend's "google" login: the identity token is checked (signature
// against the provider's keys, issuer, audience, expiry) and the account is
// the one of the token's e-mail, made on its first sign-in. The e-mail the
// client sends beside the token is never believed. A first sign-in hashes the
// new account's password under the same bound on hashes at once as register.
#include <optional>
#include <string>
#include <variant>

#include "ErrorReplies.h"
#include "ServerStore.h"
#include "id/IdTokenVerifier.h"
#include "limits/AuthThrottle.h"

class GoogleLogin {
public:
    GoogleLogin(IdTokenVerifier verifier, ServerStore& store) : verifier_(std::move(verifier)), store_(store) {}

    // kHashesBusy when a new account's hash found no free place in time (nothing is made then).
    std::variant<Account, ErrorReply> Resolve(const std::string& idToken, AuthThrottle& throttle);

private:
    IdTokenVerifier verifier_;
    ServerStore& store_;
};
