/*
 * Turns an identity token into an account by verifying it, looking up its e-mail, and creating an
 * account when there is none.
 */
#include "id/GoogleLogin.h"

#include <chrono>
#include <iostream>

#include "PasswordHasher.h"
#include "ServerCrypto.h"

std::variant<Account, ErrorReply> GoogleLogin::Resolve(const std::string& idToken, AuthThrottle& throttle) {
    using namespace std::chrono;
    const auto now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    IdTokenCheck check = verifier_.Verify(idToken, now);
    // The exact reason goes to the log alone; the client gets the general refusal.
    if (!check.ok) {
        std::cerr << "google login refused: " << check.error << "\n";
        return ErrorReplies::kInvalidCredentials;
    }
    if (auto account = store_.FindByEmail(check.claims.email))
        return account->blocked ? std::variant<Account, ErrorReply>(ErrorReplies::kAccountBlocked) : *account;
    // A Google account has no password of its own: it gets a random one nobody knows.
    const auto hashed =
        throttle.Hash<std::optional<std::string>>([] { return PasswordHasher::Hash(ServerCrypto::RandomHex(32)); });
    // There are two layers here: the outer optional is empty when no hashing place came free, the
    // inner one when the hash itself failed.
    if (!hashed) return ErrorReplies::kHashesBusy;
    const std::optional<std::string>& hash = *hashed;
    if (!hash) return ErrorReplies::kStorageFailed;
    if (auto created = store_.CreateAccount(check.claims.email, *hash, "")) return *created;
    // Another request may have created the same account while this one was hashing, so a failed
    // creation is looked up once more before it counts as a storage failure.
    if (auto raced = store_.FindByEmail(check.claims.email)) return *raced;
    return ErrorReplies::kStorageFailed;
}
