/*
 * Runs the emulated services on a loopback port for the life of one object and speaks to them over
 * real HTTP. The constructor binds a port, opens and mounts the services, then starts the
 * listening thread; the destructor stops and joins it. A ticket from Login goes into Cloud, which
 * wraps Call, and Link chains MakePkce, AuthoriseCode and Cloud. The clock is atomic because the
 * test moves it while the server's threads read it.
 */
#include "SatoshiServer.h"

#include <chrono>

#include "platform/Crypto.h"

SatoshiServer::SatoshiServer(GameBackendRules rules) : rules_(std::move(rules)) {
    // Replaces a clock the caller put in the rules, so time moves only through the Advance
    // methods.
    rules_.now = [this] { return now_.load(); };
    // Binding comes before Open because base() needs the real port; an early return leaves
    // services_ null and running() false.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return;
    services_ = SatoshiServices::Open(folder_.path(), BW_CONTENT_DIR, rules_, base());
    if (!services_) return;
    services_->Mount(server_);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

SatoshiServer::~SatoshiServer() {
    // stop() ends listen_after_bind; without it join would wait forever. After a failed start
    // there is no thread to join.
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

SatoshiServer::json SatoshiServer::Call(const std::string& call, const json& body, const std::string& ticket) const {
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
    auto reply = client.Post(("/gamebackend/Client/" + call + "?sdk=TestSdk-1.0").c_str(), headers, body.dump(),
                             "application/json");
    // No reply gives null and an unreadable body a discarded value; neither is an object, which
    // Login and Cloud test for.
    if (!reply) return json();
    return json::parse(reply->body, nullptr, false);
}

std::string SatoshiServer::Login(const std::string& customId) const {
    const json reply =
        Call("LoginWithCustomID", {{"TitleId", rules_.titleId}, {"CustomId", customId}, {"CreateAccount", true}});
    if (!reply.is_object() || reply.value("code", 0) != 200) return {};
    return reply["data"]["SessionTicket"].get<std::string>();
}

SatoshiServer::json SatoshiServer::Cloud(const std::string& ticket, const std::string& name,
                                         const json& parameter) const {
    json body = {{"FunctionName", name}, {"GeneratePlayStreamEvent", false}};
    if (!parameter.is_null()) body["FunctionParameter"] = parameter;
    const json reply = Call("ExecuteCloudScript", body, ticket);
    // Without data the envelope itself goes back, so its error stays visible.
    if (!reply.is_object() || !reply.contains("data")) return reply;
    return reply["data"]["FunctionResult"];
}

SatoshiServer::Pkce SatoshiServer::MakePkce(char fill) {
    // 43 characters is the shortest verifier PKCE allows; one fill gives one fixed pair.
    const std::string verifier(43, fill);
    const auto digest = platform::Sha256(verifier);
    return {verifier, platform::Base64UrlEncode(*digest)};
}

std::string SatoshiServer::AuthoriseCode(const Pkce& pkce, const std::string& gamertag,
                                         const std::string& state) const {
    httplib::Client client("127.0.0.1", port_);
    const httplib::Params form = {{"client_id", "brindlewick-local"},
                                  {"redirect_uri", LoopbackRedirect()},
                                  {"code_challenge", pkce.challenge},
                                  {"code_challenge_method", "S256"},
                                  {"response_type", "code"},
                                  {"state", state},
                                  {"gamertag", gamertag}};
    auto reply = client.Post("/zbd/v0/oauth2/authorize", form);
    if (!reply || reply->status != 302) return {};
    const std::string location = reply->get_header_value("Location");
    const auto at = location.find("code=");
    if (at == std::string::npos) return {};
    // From "?code=abc&state=st8" this cuts "abc"; with no '&' the count overshoots and substr
    // stops at the end.
    return location.substr(at + 5, location.find('&', at) - at - 5);
}

SatoshiServer::json SatoshiServer::Link(const std::string& ticket, const std::string& gamertag) const {
    const Pkce pkce = MakePkce();
    const std::string code = AuthoriseCode(pkce, gamertag);
    return Cloud(ticket, "getUserData",
                 {{"client_id", "brindlewick-local"},
                  {"code_verifier", pkce.verifier},
                  {"grant_type", "authorization_code"},
                  {"redirect_uri", LoopbackRedirect()},
                  {"code", code}});
}
