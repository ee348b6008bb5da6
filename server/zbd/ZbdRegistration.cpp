/*
 * Loads the provider's secrets from a JSON file, making it on first start, and decides which
 * redirect addresses the client may use. OpenOrCreate reads the file back even just after writing
 * it, so new and kept secrets pass the same checks.
 */
#include "zbd/ZbdRegistration.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "ServerCrypto.h"

namespace {

// O_EXCL makes this fail rather than overwrite an existing file, and the mode is set at creation,
// so the text is at no time readable by others. A short write counts as failure; close comes first
// in the return so that the descriptor is released either way.
bool WriteOwnerOnly(const std::filesystem::path& file, const std::string& text) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

// "http://127.0.0.1:PORT/path" without its port, so any port of the loopback matches.
std::string WithoutLoopbackPort(const std::string& uri) {
    static const std::regex loopback(R"(^http://(127\.0\.0\.1|\[::1\]):[0-9]{1,5}(/.*)?$)");
    std::smatch match;
    if (!std::regex_match(uri, match, loopback)) return uri;
    return "http://" + match[1].str() + match[2].str();
}

} // namespace

std::optional<ZbdRegistration> ZbdRegistration::OpenOrCreate(const std::filesystem::path& dataFolder) {
    const auto file = dataFolder / "zbd-registration.json";
    ZbdRegistration registration;
    if (!std::filesystem::exists(file)) {
        const nlohmann::json made = {{"clientSecret", ServerCrypto::RandomHex(24)},
                                     {"apiKey", ServerCrypto::RandomHex(24)},
                                     {"rtdbSecret", ServerCrypto::RandomHex(24)}};
        if (!WriteOwnerOnly(file, made.dump())) return std::nullopt;
    }
    std::ifstream in(file);
    // With exceptions off, malformed text gives a discarded value, which the object test below
    // refuses.
    const nlohmann::json kept = nlohmann::json::parse(in, nullptr, false);
    if (!kept.is_object()) return std::nullopt;
    registration.clientSecret = kept.value("clientSecret", std::string());
    registration.apiKey = kept.value("apiKey", std::string());
    registration.rtdbSecret = kept.value("rtdbSecret", std::string());
    // A missing member was read as an empty string and is refused here, so no registration is
    // returned with a blank secret to compare against.
    if (registration.clientSecret.size() < 32 || registration.apiKey.size() < 32 || registration.rtdbSecret.size() < 32)
        return std::nullopt;
    return registration;
}

bool ZbdRegistration::AllowsRedirect(const std::string& redirectUri) const {
    const std::string asked = WithoutLoopbackPort(redirectUri);
    for (const auto& registered : redirectUris)
        if (asked == registered) return true;
    return false;
}
