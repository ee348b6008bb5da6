#pragma once
// The engine vendor's player authentication, the identity module's second
// part, under /id/vendor/: anonymous players, sign-in with an identity token
// of this provider, and linking an anonymous player to that identity.
//   POST /id/vendor/anonymous                     -> {"playerId","accessToken"}
//   POST /id/vendor/google {"idToken"}            -> {"playerId","accessToken"}
//   POST /id/vendor/link {"idToken","accessToken"} -> {"playerId"}, 409 when the identity has another player
// Players live as long as the server runs: they hold no money and no progress.
#include <map>
#include <mutex>
#include <string>

#include "id/IdTokenVerifier.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class VendorAuth {
public:
    explicit VendorAuth(IdTokenVerifier verifier) : verifier_(std::move(verifier)) {}
    void Mount(httplib::Server& server);

private:
    void Anonymous(httplib::Response& res);
    void WithGoogle(const httplib::Request& req, httplib::Response& res);
    void Link(const httplib::Request& req, httplib::Response& res);
    // The subject of a good token in the body's "idToken", or empty with the refusal set.
    std::string Subject(const httplib::Request& req, httplib::Response& res) const;
    std::string NewSession(const std::string& playerId);

    IdTokenVerifier verifier_;
    std::mutex mutex_;
    std::map<std::string, std::string> sessions_; // access token -> player
    std::map<std::string, std::string> linked_;   // identity subject -> player
};
