#pragma once
// Links the player's ZEBEDEE account: opens ZEBEDEE's authorisation page in
// the browser with PKCE (S256) and a state GUID, takes the redirect back (a
// loopback address the game listens on, or the game's brindlewick:// link),
// and hands the code and the verifier to the cloud function "getUserData",
// which does the token exchange server to server and answers the e-mail and
// gamertag. The game holds no client secret.
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/Crypto.h"

namespace engine {
class Text;
}

class ZBDLoginController : public engine::Component {
public:
    struct Data {
        std::string email;
        std::string gamertag;
    };
    struct RootObject {
        std::string type;
        bool success = false;
        Data data;
        static RootObject From(const nlohmann::json& result);
    };
    // ZEBEDEE's own records, kept for the service side; the game sends none of them.
    struct AccessTokenRequest {
        std::string code, client_secret, client_id, code_verifier, grant_type, redirect_uri, refresh_token;
    };
    struct GamerTagSend {
        std::string gamertag, amount, description;
    };
    struct ActionResponse {
        bool error = false;
        std::string response, type, data;
        long long responseCode = 0;
    };

    static ZBDLoginController* instance();

    std::string baseUrl = "https://127.0.0.1:48620/zbd/";
    std::string clientId = "brindlewick-local";
    // A loopback address without a port: the game picks a free port per login.
    std::string redirectUrl = "http://127.0.0.1/zbd-callback";
    std::string zbdTag;
    std::string zbdEmail;
    engine::Ref<engine::Text> emailText;
    engine::Ref<engine::Text> GamerTagText;
    bool LoggedIn = false;
    bool WannaUseFirebase = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void LoginViaBrowser();
    void StartLogin();
    void onDeepLinkActivated(const std::string& url);
    void ContinueLogin(const std::string& url);
    std::optional<std::pair<std::string, std::string>> GeneratePKCE();
    static std::optional<std::string> getParam(const std::string& url, const std::string& name);
    static std::string URLEncode(std::string base64);
    static platform::Bytes Sha256(const std::string& text);

    // The redirect address of the login in progress (the loopback one with its port).
    const std::string& activeRedirect() const { return activeRedirect_; }
    // The address with its code removed, for the log.
    static std::string WithoutCode(const std::string& url);

private:
    static std::optional<std::pair<std::size_t, std::size_t>> FindParam(const std::string& url, const std::string& name,
                                                                        std::size_t from);
    std::string RedirectForThisLogin();
    std::string AuthorisationAddress(const std::string& redirect, const std::string& challenge,
                                     const std::string& state) const;
    std::optional<std::string> TakeStoredVerifierAndState(std::string& state);
    void OnUserData(const nlohmann::json& result);

    std::string activeRedirect_;
};
