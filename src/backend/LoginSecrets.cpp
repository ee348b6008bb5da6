/*
 * Reads and writes two secrets through the world's ProtectedStorage service, looked up afresh on
 * every call. A missing service and a missing key both read as an empty string, so callers test
 * for empty rather than for an error. Storing a token also tells the score outbox about the login;
 * storing a password does not.
 */
#include "backend/LoginSecrets.h"

#include "backend/ScoreOutbox.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "platform/ProtectedStorage.h"

namespace {

std::string Read(const engine::World& world, const char* key) {
    auto* storage = world.Service<platform::ProtectedStorage>();
    if (!storage) return {};
    return storage->Get(key).value_or(std::string{});
}

bool Write(engine::World& world, const char* key, std::string_view value) {
    auto* storage = world.Service<platform::ProtectedStorage>();
    if (!storage) {
        engine::Log::Error(std::string("no protected storage to keep ") + key);
        return false;
    }
    return storage->Set(key, value);
}

} // namespace

std::string LoginSecrets::Token(const engine::World& world) { return Read(world, kTokenKey); }

bool LoginSecrets::StoreToken(engine::World& world, std::string_view token) {
    // A token that could not be stored returns here, before the outbox hears of a login.
    if (!Write(world, kTokenKey, token)) return false;
    ScoreOutbox::Ensure(world).OnLoginSucceeded();
    return true;
}

std::string LoginSecrets::Password(const engine::World& world) { return Read(world, kPasswordKey); }

bool LoginSecrets::StorePassword(engine::World& world, std::string_view password) {
    return Write(world, kPasswordKey, password);
}

void LoginSecrets::Forget(engine::World& world) {
    if (auto* storage = world.Service<platform::ProtectedStorage>()) {
        storage->Remove(kTokenKey);
        storage->Remove(kPasswordKey);
    }
}
