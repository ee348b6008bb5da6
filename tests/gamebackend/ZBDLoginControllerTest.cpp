// The ZEBEDEE link: the PKCE pair, the authorisation address, reading the
// redirect, the state check, a cold start through the link, and what counts
// as linked.
#include <gtest/gtest.h>

#include <regex>

#include "SatsTestWorld.h"
#include "backend/FireBaseDatabaseController.h"
#include "backend/ZBDLoginController.h"
#include "gamebackend/PlayfabGameController.h"
#include "platform/Crypto.h"
#include "platform/Http.h"
#include "platform/fake/FakeHttpClient.h"

namespace {

using json = nlohmann::json;

json Linked(bool success, const std::string& gamertag) {
    return {{"type", "getUserData"},
            {"success", success},
            {"data", {{"email", gamertag + "@zbd.test"}, {"gamertag", gamertag}}}};
}

class ZBDLoginControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sats.backend->displayName = "Ann";
        // Reads userData when the call arrives, not when the handler is installed, so a test may
        // swap the answer at any time before the redirect.
        sats.backend->cloud = [this](const platform::FakeGameBackend::CloudCall& call) -> std::optional<json> {
            if (call.functionName == "getUserData") return userData;
            return json();
        };
    }
    // Brings the controller to the point where a redirect is expected: the state and the verifier
    // are stored, the listener is open and the login page has been opened once.
    ZBDLoginController& Started() {
        sats.Create();
        auto* zbd = ZBDLoginController::instance();
        zbd->StartLogin();
        return *zbd;
    }
    // Has to be read while the login is still waiting, because finishing the link removes the
    // stored state.
    std::string StoredState() const { return sats.prefs->GetString("state"); }
    // The redirect the provider would send for this login.
    std::string Redirect(const std::string& query) const {
        // The port is the one the fake listener handed out, so the result matches the redirect
        // address that was sent with the login.
        return "http://127.0.0.1:" + std::to_string(sats.redirects->port) + "/zbd-callback?" + query;
    }
    std::vector<platform::FakeGameBackend::CloudCall> UserDataCalls() const {
        std::vector<platform::FakeGameBackend::CloudCall> out;
        for (const auto& call : sats.backend->cloudCalls)
            if (call.functionName == "getUserData") out.push_back(call);
        return out;
    }

    SatsTestWorld sats;
    json userData = Linked(true, "satoshi_sam");
};

TEST_F(ZBDLoginControllerTest, TheVerifierAndChallengeAreFortyThreeUrlSafeCharacters) {
    sats.Create();
    auto pair = ZBDLoginController::instance()->GeneratePKCE();
    ASSERT_TRUE(pair);
    // Unpadded Base64 carries 6 bits a character, so the 32 bytes of a SHA-256 digest take 43
    // characters.
    const std::regex urlSafe("^[A-Za-z0-9_-]{43}$");
    EXPECT_TRUE(std::regex_match(pair->first, urlSafe)) << pair->first;
    EXPECT_TRUE(std::regex_match(pair->second, urlSafe)) << pair->second;
    EXPECT_EQ(pair->second, platform::Base64UrlEncode(*platform::Sha256(pair->first))) << "S256 of the verifier";
    // Despite its name this is no percent encoding. It turns Base64 text into its URL-safe form:
    // plus becomes a dash, slash an underscore, and the padding is dropped.
    EXPECT_EQ(ZBDLoginController::URLEncode("a+b/c=="), "a-b_c");
}

TEST_F(ZBDLoginControllerTest, TheAuthorisationAddressIsBuiltAsZebedeeReadsIt) {
    Started();
    ASSERT_EQ(sats.system->opened.size(), 1u);
    const std::string address = sats.system->opened[0];
    const std::string state = StoredState();
    EXPECT_EQ(state.size(), 36u);
    // The address carries only the challenge, so the test recomputes it from the verifier in
    // protected storage and compares the address as a whole, including the order of its
    // parameters.
    const std::string verifier = *sats.secrets->Get("verifier");
    const std::string challenge = platform::Base64UrlEncode(*platform::Sha256(verifier));
    EXPECT_EQ(
        address,
        "https://127.0.0.1:48620/zbd/v0/oauth2/authorize?redirect_uri=http%3A%2F%2F127.0.0.1%3A40123%2Fzbd-callback"
        "&scope=user&client_id=brindlewick-local&response_type=code&code_challenge=" +
            challenge + "&code_challenge_method=S256&state=" + state);
    EXPECT_EQ(sats.redirects->path, "/zbd-callback");
    EXPECT_TRUE(sats.harness.log().Contains("zbdOauthUrl:" + address));
    EXPECT_FALSE(sats.prefs->HasKey("verifier")) << "the verifier is a secret: protected storage only";
}

// Names must match in full: in the third address xcode=no comes first, yet the code is abc. A
// parameter that isn't there gives an empty optional.
TEST_F(ZBDLoginControllerTest, QueryValuesAreReadInEitherOrder) {
    const struct {
        const char* url;
        const char* code;
        const char* state;
    } cases[] = {
        {"brindlewick://zbd/callback?code=abc&state=xyz", "abc", "xyz"},
        {"brindlewick://zbd/callback?state=xyz&code=abc", "abc", "xyz"},
        {"http://127.0.0.1:1/zbd-callback?xcode=no&code=abc&state=xyz", "abc", "xyz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZBDLoginController::getParam(c.url, "code"), c.code) << c.url;
        EXPECT_EQ(ZBDLoginController::getParam(c.url, "state"), c.state) << c.url;
    }
    EXPECT_FALSE(ZBDLoginController::getParam("brindlewick://zbd/callback?state=xyz", "code"));
}

// The log shows a redirect with the value of every "code" member removed, even
// where the same text stands earlier in another member (found by fuzzing).
TEST_F(ZBDLoginControllerTest, TheLoggedRedirectKeepsNoCode) {
    // The second address shows why the cut goes by the member's position and not by its text: abc
    // stands first under xcode, which stays. Repeated codes are both removed, and an empty one
    // gets no marker.
    const struct {
        const char* url;
        const char* logged;
    } cases[] = {
        {"brindlewick://zbd/callback?code=abc&state=xyz", "brindlewick://zbd/callback?code=(removed)&state=xyz"},
        {"brindlewick://zbd/callback?xcode=abc&code=abc", "brindlewick://zbd/callback?xcode=abc&code=(removed)"},
        {"brindlewick://zbd/callback?code=abc&code=def", "brindlewick://zbd/callback?code=(removed)&code=(removed)"},
        {"brindlewick://zbd/callback?code=&state=xyz", "brindlewick://zbd/callback?code=&state=xyz"},
        {"brindlewick://zbd/callback?state=xyz", "brindlewick://zbd/callback?state=xyz"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZBDLoginController::WithoutCode(c.url), c.logged) << c.url;
}

TEST_F(ZBDLoginControllerTest, TheRedirectFinishesTheLinkOnceAndItsCodeIsNotLogged) {
    auto& zbd = Started();
    const std::string verifier = *sats.secrets->Get("verifier");
    const std::string redirect = Redirect("code=secretcode&state=" + StoredState());
    // Queues the redirect as the listener would have received it. The controller collects it
    // during the frames, which also deliver the getUserData reply.
    sats.redirects->arrived.push_back(redirect);
    sats.Frames(3);
    ASSERT_EQ(UserDataCalls().size(), 1u);
    // The exchange must repeat the redirect address used to open the page, so the expected value
    // is Redirect with an empty query and its trailing question mark cut off. The verifier was
    // read before the redirect because it is gone afterwards.
    EXPECT_EQ(UserDataCalls()[0].parameter, json({{"client_id", "brindlewick-local"},
                                                  {"code_verifier", verifier},
                                                  {"grant_type", "authorization_code"},
                                                  {"redirect_uri", Redirect("").substr(0, Redirect("").size() - 1)},
                                                  {"code", "secretcode"}}));
    EXPECT_TRUE(UserDataCalls()[0].generatePlayStreamEvent);
    EXPECT_TRUE(zbd.LoggedIn);
    EXPECT_EQ(zbd.zbdTag, "satoshi_sam");
    EXPECT_EQ(sats.TextAt("WithdrawPanel/Window/GamerTag"), "satoshi_sam");
    for (const auto& line : sats.harness.log().Lines()) EXPECT_EQ(line.find("secretcode"), std::string::npos) << line;
    // State and verifier serve a single login. Once they are removed, a browser reload that sends
    // the same redirect has nothing to match and causes no second exchange.
    EXPECT_FALSE(sats.secrets->Has("verifier"));
    EXPECT_FALSE(sats.prefs->HasKey("state"));
    zbd.onDeepLinkActivated(redirect);
    sats.Frames(2);
    EXPECT_EQ(UserDataCalls().size(), 1u) << "the same redirect again finds nothing stored";
}

TEST_F(ZBDLoginControllerTest, RedirectsOfAnotherAddressOrLoginAreIgnored) {
    auto& zbd = Started();
    const std::string state = StoredState();
    // Each redirect is wrong in one way only, so each check is tested alone: this one has the
    // stored state but another port and path, the next has the right address but a foreign state.
    zbd.onDeepLinkActivated("http://127.0.0.1:9/elsewhere?code=c&state=" + state);
    zbd.onDeepLinkActivated(Redirect("code=c&state=not-the-stored-one"));
    sats.Frames(2);
    EXPECT_TRUE(UserDataCalls().empty());
    // A rejected redirect must not use up the waiting login, or a stray request could stop the
    // real one from finishing.
    EXPECT_EQ(StoredState(), state) << "nothing changed";
    EXPECT_FALSE(zbd.LoggedIn);
}

// No login was started, so there is no state to compare with. An empty or absent state in the
// redirect must not count as equal to that missing value.
TEST_F(ZBDLoginControllerTest, NothingStoredRefusesEveryRedirect) {
    sats.Create();
    auto* zbd = ZBDLoginController::instance();
    zbd->onDeepLinkActivated("http://127.0.0.1/zbd-callback?code=c&state=");
    zbd->onDeepLinkActivated("http://127.0.0.1/zbd-callback?code=c");
    sats.Frames(2);
    EXPECT_TRUE(UserDataCalls().empty());
}

TEST_F(ZBDLoginControllerTest, AnAnswerWithoutSuccessLeavesThePlayerUnlinked) {
    userData = Linked(false, "");
    auto& zbd = Started();
    sats.redirects->arrived.push_back(Redirect("code=c&state=" + StoredState()));
    sats.Frames(3);
    EXPECT_EQ(UserDataCalls().size(), 1u);
    EXPECT_FALSE(zbd.LoggedIn);
    // Gives the player a balance so that WithdrawAll gets past the empty-balance check. Of the two
    // pages opened, Started opened the first and this withdrawal the second.
    PlayfabGameController::Instance()->Totalsats = 5;
    PlayfabGameController::Instance()->WithdrawAll();
    EXPECT_EQ(sats.system->opened.size(), 2u) << "the next withdrawal opens the login again";
}

TEST_F(ZBDLoginControllerTest, AColdStartThroughTheLinkFinishesTheLogin) {
    // The first run opened the page with the game's link as its redirect, then closed.
    {
        // Stands for the earlier run of the game. Only preferences and protected storage are
        // shared with the later world, as those are what survive a restart.
        SatsTestWorld first;
        first.backend->displayName = "Ann";
        first.prefs = sats.prefs;
        first.secrets = sats.secrets;
        // The constructor has already registered this world's own fakes, so changing the members
        // alone would have no effect on the controllers. The shared ones must be provided again,
        // and before Create.
        first.harness.world().ProvideService<platform::Preferences>(first.prefs);
        first.harness.world().ProvideService<platform::ProtectedStorage>(first.secrets);
        first.Create();
        auto* zbd = ZBDLoginController::instance();
        // Uses the game's own link as the redirect, since a loopback listener would be gone once
        // the first run has closed.
        zbd->redirectUrl = "brindlewick://zbd/callback";
        zbd->StartLogin();
        EXPECT_NE(first.system->opened.at(0).find("redirect_uri=brindlewick%3A%2F%2Fzbd%2Fcallback"),
                  std::string::npos);
    }
    // The launch link is set before Create because the controller reads it while starting. The
    // state in it comes from the first run through the shared preferences.
    sats.system->launchLink = "brindlewick://zbd/callback?code=fresh&state=" + StoredState();
    sats.Create();
    sats.Frames(2);
    ASSERT_EQ(UserDataCalls().size(), 1u);
    // This world never had its redirectUrl set, so the address must have been stored with the
    // login by the first run.
    EXPECT_EQ(UserDataCalls()[0].parameter["redirect_uri"], "brindlewick://zbd/callback");
    EXPECT_EQ(UserDataCalls()[0].parameter["code"], "fresh");
    EXPECT_TRUE(ZBDLoginController::instance()->LoggedIn);
}

} // namespace

namespace {

TEST(ZBDLoginControllerTwice, TheHomeScreenOpenedAgainKeepsTheLoginWaitingForItsRedirect) {
    SatsTestWorld sats;
    sats.backend->displayName = "Ann";
    sats.Create();
    ZBDLoginController* first = ZBDLoginController::instance();
    first->StartLogin();
    // The extra copy has to give way without closing the listener the first one is waiting on.
    // Create now points root at the copy, so the checks go through instance() and the world.
    sats.Create(); // the second copy of the sat object, as a home screen brings it
    sats.Frames(2);
    EXPECT_EQ(ZBDLoginController::instance(), first);
    EXPECT_TRUE(sats.redirects->listening);
    EXPECT_EQ(sats.harness.world().FindObjectsOfType<ZBDLoginController>().size(), 1u);
}

} // namespace

namespace {

// Slash, question mark and equals sign are percent-encoded, while dots and underscores stay. Left
// as it was, the slash in sam/../admin?x=1 would lead to another path and the question mark would
// start a query.
TEST(FireBaseDatabaseController, AGamertagStaysOnePathSegmentOfTheUploadAddress) {
    EXPECT_EQ(FireBaseDatabaseController::PathSegment("sam/../admin?x=1"), "sam%2F..%2Fadmin%3Fx%3D1");
    EXPECT_EQ(FireBaseDatabaseController::PathSegment("lightning_lou"), "lightning_lou");
}

TEST(FireBaseDatabaseController, TheClientUploadIsOffUnlessTheBuildTurnsItOn) {
    SatsTestWorld sats;
    auto http = std::make_shared<platform::FakeHttpClient>();
    sats.harness.world().ProvideService<platform::HttpClient>(http);
    sats.backend->displayName = "Ann";
    // Answers every cloud call with the same user data, whatever its name, as only the link
    // matters here.
    sats.backend->cloud = [](const platform::FakeGameBackend::CloudCall&) -> std::optional<nlohmann::json> {
        return nlohmann::json{
            {"type", "getUserData"}, {"success", true}, {"data", {{"email", "a@zbd.test"}, {"gamertag", "a_tag"}}}};
    };
    sats.Create();
    auto* zbd = ZBDLoginController::instance();
    // Performs one complete link. The state is read after StartLogin, because the previous link
    // removed the one it used.
    auto link = [&] {
        zbd->StartLogin();
        sats.redirects->arrived.push_back("http://127.0.0.1:40123/zbd-callback?code=c&state=" +
                                          sats.prefs->GetString("state"));
        sats.Frames(3);
    };
    EXPECT_FALSE(zbd->WannaUseFirebase);
    link();
    EXPECT_TRUE(zbd->LoggedIn);
    EXPECT_TRUE(http->Requests().empty()) << "the service writes the record itself";
    // Switched on in the same running world, so the single request counted below belongs to the
    // second link alone.
    zbd->WannaUseFirebase = true;
    link();
    ASSERT_EQ(http->Requests().size(), 1u);
    EXPECT_EQ(http->Requests()[0].method, platform::HttpMethod::Put);
    EXPECT_EQ(http->Requests()[0].url, "https://127.0.0.1:48620/rtdb/users/a_tag.json");
    // Compared as text, so the member order and the absence of spaces are part of what is checked.
    EXPECT_EQ(http->Requests()[0].body, R"({"GamerTag":"a_tag","Email":"a@zbd.test"})");
}

} // namespace
