// The redirect addresses the local services are asked to send a browser back
// to: any bytes as the redirect_uri of the identity module's and the payment
// provider's authorisation pages. Only a loopback address of this machine, or
// an address registered for the client, is ever accepted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "id/IdentityProvider.h"
#include "zbd/ZbdRegistration.h"

namespace {

// With a port, or without one (the registered form, which any port matches).
bool IsLoopback(const std::string& uri) {
    for (const char* host : {"http://127.0.0.1", "http://[::1]"}) {
        const std::size_t length = std::string(host).size();
        if (uri.rfind(host, 0) == 0 && uri.size() > length && (uri[length] == ':' || uri[length] == '/')) return true;
    }
    return false;
}

// The identity module takes a loopback address with its port only.
bool HasPort(const std::string& uri) {
    return uri.rfind("http://127.0.0.1:", 0) == 0 || uri.rfind("http://[::1]:", 0) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string uri(reinterpret_cast<const char*>(data), size);
    if (IdentityProvider::IsLoopbackRedirect(uri) && !HasPort(uri)) std::abort();
    static const ZbdRegistration registration;
    if (registration.AllowsRedirect(uri) && !IsLoopback(uri) && uri != "brindlewick://zbd/callback") std::abort();
    return 0;
}
