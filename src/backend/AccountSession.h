#pragma once
// Which account the player is signed in to, as far as money is concerned.
// Every score report is kept with the account it was earned under and goes
// out only with that account's token; a report earned while signed out is
// claimed by the next account that signs in. A sign-out starts a new session,
// so a login reply that arrives after it is recognised and dropped.
#include <string>
#include <string_view>

namespace engine {
class World;
}

class AccountSession {
public:
    static constexpr const char* kAccountKey = "signedInAccount";

    // The account's e-mail as the backend knows it; empty when signed out
    // (or signed in by an older version that did not keep it).
    static std::string Current(const engine::World& world);
    // A successful login or registration: keeps the token, claims the
    // unowned reports and lets the held ones go out.
    static bool SignedIn(engine::World& world, std::string_view token, const std::string& account);
    // Forgets the token and the account; reports stay, waiting for their account.
    static void SignedOut(engine::World& world);
    // Grows with every sign-out: a reply to a request made in an older session is stale.
    static int Session(engine::World& world);
};
