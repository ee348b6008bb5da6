/*
 * Keeps a 32-byte key in the keyring as Base64 text, because the password calls take C strings and
 * a raw key may contain zero bytes. The folder path is the lookup attribute, so Load() needs the
 * same spelling of the path that Store() was given. Both calls block until the keyring answers or
 * fails.
 */
#include "platform/secret/KeyringKey.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <string>

#include "platform/Crypto.h"

namespace platform {

namespace {

const SecretSchema* Schema() {
    static const SecretSchema schema = {
        "org.brindlewick.ProtectedStorage",
        SECRET_SCHEMA_NONE,
        {{"folder", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

} // namespace

bool KeyringKey::Available() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A variable that is set but empty counts as no session.
    return bus && *bus;
}

std::optional<KeyringKey::Key> KeyringKey::Load(const std::filesystem::path& folder) {
    GError* error = nullptr;
    gchar* stored = secret_password_lookup_sync(Schema(), nullptr, &error, "folder", folder.c_str(), nullptr);
    // The error's details are dropped: a failed lookup returns null and ends like a missing entry.
    if (error) g_error_free(error);
    if (!stored) return std::nullopt;
    const auto bytes = Base64Decode(stored);
    secret_password_free(stored);
    // Anything but exactly 32 decoded bytes counts as no key, which also keeps the copy below
    // within the array.
    if (!bytes || bytes->size() != Key{}.size()) return std::nullopt;
    Key key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

bool KeyringKey::Store(const std::filesystem::path& folder, const Key& key) {
    const std::string label = "Brindlewick protected storage (" + folder.string() + ")";
    const std::string text = Base64Encode(key);
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), text.c_str(),
                                                       nullptr, &error, "folder", folder.c_str(), nullptr);
    if (error) g_error_free(error);
    return stored == TRUE;
}

} // namespace platform
