/*
 * Keeps the signed-in account in the preferences in step with the stored token and the score
 * outbox. Without a preferences service the account reads as empty, though token and outbox are
 * still handled.
 */
#include "backend/AccountSession.h"

#include "backend/LoginSecrets.h"
#include "backend/ScoreOutbox.h"
#include "engine/World.h"
#include "platform/Preferences.h"

std::string AccountSession::Current(const engine::World& world) {
    auto* preferences = world.Service<platform::Preferences>();
    return preferences ? preferences->GetString(kAccountKey, "") : std::string{};
}

// The account is saved before the outbox claims its unowned reports. The result tells only whether
// the token was stored.
bool AccountSession::SignedIn(engine::World& world, std::string_view token, const std::string& account) {
    if (auto* preferences = world.Service<platform::Preferences>()) {
        preferences->SetString(kAccountKey, account);
        preferences->Save();
    }
    ScoreOutbox::Ensure(world).ClaimUnowned(account);
    return LoginSecrets::StoreToken(world, token);
}

void AccountSession::SignedOut(engine::World& world) {
    if (auto* preferences = world.Service<platform::Preferences>()) {
        preferences->DeleteKey(kAccountKey);
        preferences->Save();
    }
    LoginSecrets::Forget(world);
    ScoreOutbox::Ensure(world).OnSignedOut();
}

int AccountSession::Session(engine::World& world) { return ScoreOutbox::Ensure(world).Session(); }
