#pragma once
// App-private encrypted storage for secrets: the login token, the stored
// password, access tokens, the PKCE verifier. A value that was tampered with,
// or that was written under another install's key, reads as absent. Values
// never appear in the log or in any error text.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ProtectedStorage {
public:
    virtual ~ProtectedStorage() = default;

    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    // False when the value could not be kept; the reason is logged without it.
    virtual bool Set(std::string_view key, std::string_view value) = 0;
    virtual bool Remove(std::string_view key) = 0;
    virtual bool Has(std::string_view key) const = 0;
};

} // namespace platform
