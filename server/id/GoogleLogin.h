#pragma once
// The backend's "google" login: the identity token is checked (signature
// against the provider's keys, issuer, audience, expiry) and the account is
// the one of the token's e-mail, made on its first sign-in. The e-mail the
// client sends beside the token is never believed.
#include <optional>
#include <string>
#include <variant>

#include "ErrorReplies.h"
#include "ServerStore.h"
#include "id/IdTokenVerifier.h"

class GoogleLogin {
public:
    GoogleLogin(IdTokenVerifier verifier, ServerStore& store) : verifier_(std::move(verifier)), store_(store) {}

    std::variant<Account, ErrorReply> Resolve(const std::string& idToken);

private:
    IdTokenVerifier verifier_;
    ServerStore& store_;
};
