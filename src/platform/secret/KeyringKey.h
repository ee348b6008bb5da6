#pragma once
// The protected storage's key in the desktop's keyring (the Secret Service,
// through libsecret), stored under the data folder's path so two installs on
// one desktop keep two keys. Only asked where a desktop session names its
// message bus (DBUS_SESSION_BUS_ADDRESS): elsewhere nothing is tried, so no
// bus is started on a server or in CI.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

class KeyringKey {
public:
    using Key = std::array<std::uint8_t, 32>;

    static bool Available();
    // The stored key; none when there is none or the keyring did not answer.
    static std::optional<Key> Load(const std::filesystem::path& folder);
    static bool Store(const std::filesystem::path& folder, const Key& key);
};

} // namespace platform
