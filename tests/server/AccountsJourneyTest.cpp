// A new player's accounts as played on the map against the real local
// services: register, sign out, log in, sign out, sign in with Google through
// the identity module's page (a stand-in browser picks the account), turn
// notifications on, receive a message sent with `notify` as a toast and read
// it in the inbox; the score earned while signed out reaches the account
// that signs in next.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "ServerProcess.h"
#include "backend/AccountSession.h"
#include "backend/JsonRecord.h"
#include "backend/LoginSecrets.h"
#include "backend/RestAPI.h"
#include "engine/Harness.h"
#include "engine/InputField.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeProtectedStorage.h"
#include "platform/oidc/LoopbackSignIn.h"
#include "platform/openssl/OpenSslRandom.h"
#include "platform/pushpoll/LongPollPush.h"
#include "shell/PushMessages.h"

namespace {

// Plays one long session of the "map" scene, frame by frame, against a real server process over
// HTTPS; preferences, protected storage and the browser are in-process doubles. SetUp hands these
// services to the harness world, and the hook before each frame polls HTTP, sign-in and push. The
// single test runs the step methods in a fixed order, because each starts from the state the last
// one left: the address registered first is logged in again later, and the Google account then
// gets the score and the message. Steps change the game by taps and typing, wait with RunUntil,
// and check the screen, the stored values or the server itself.
constexpr const char* kKey = "LocalTestKey0123456789abcdefgh";

// A client of the services at "https://HOST:PORT", trusting only their authority.
std::unique_ptr<httplib::Client> ServicesAt(const std::string& origin, const std::string& authority) {
    auto client = std::make_unique<httplib::Client>(origin);
    client->set_ca_cert_path(authority.c_str());
    client->enable_server_certificate_verification(true);
    return client;
}

// The system browser: opens the page, picks the account, follows the redirect to the game.
class StandInBrowser : public platform::SystemServices {
public:
    // The address posted to the sign-in page, and so the account that later steps expect to be
    // signed in.
    std::string account = "grace@brindlewick.test";
    std::string authority; // the services' certificate authority, which this browser was told to trust
    // Each address handed to OpenUrl, kept so that a test can count the openings and look into the
    // query.
    std::vector<std::string> opened;

    // Returns true even when the page or the choice fails, as a real browser would have been
    // opened all the same. Such a failure shows up later, when the wait for the sign-in runs out
    // of time.
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        const auto hostEnd = url.find('/', std::string("https://").size());
        auto provider = ServicesAt(url.substr(0, hostEnd), authority);
        const std::string path = url.substr(hostEnd);
        auto page = provider->Get(path.c_str());
        if (!page || page->status != 200) return true;
        // The path still carries the query of the opened address, so the parameters of the sign-in
        // request go back to the provider along with the chosen email.
        auto chosen = provider->Post(path.c_str(), httplib::Params{{"email", account}});
        // httplib does not follow redirects unless told to, so the 303 arrives here with its
        // Location to be read.
        if (!chosen || chosen->status != 303) return true;
        const std::string back = chosen->get_header_value("Location");
        const auto backHostEnd = back.find('/', 7);
        // The redirect is followed on a thread of its own, so OpenUrl returns without waiting for
        // the game to answer. Both values are captured by copy because the detached thread
        // outlives this call.
        std::thread([back, backHostEnd] {
            httplib::Client game(back.substr(0, backHostEnd));
            game.Get(back.substr(backHostEnd).c_str());
        }).detach();
        return true;
    }
    void Share(const std::string&, const std::string&, const std::string&) override {}
    void SetClipboardText(const std::string&) override {}
    std::string ClipboardText() const override { return {}; }
    std::string LaunchDeepLink() const override { return {}; }
    void SetDeepLinkHandler(std::function<void(const std::string&)>) override {}
    std::string DeviceUniqueIdentifier() const override { return "test-device"; }
};

class AccountsJourneyTest : public ::testing::Test {
protected:
    // The environment and the services are in place before the scene loads, so its objects can
    // find them from their first frame. A failed ASSERT here makes GoogleTest skip the test body
    // but still run TearDown.
    void SetUp() override {
        ASSERT_TRUE(server.running()) << "brindlewick-server did not start";
        ::setenv("BRINDLEWICK_SIGNING_KEY", kKey, 1);
        ::setenv("BRINDLEWICK_BACKEND_URL", server.baseUrl().c_str(), 1);
        // Over HTTPS, as the game speaks to the services, trusting their authority alone.
        platform::CurlHttpClient::Options trust;
        trust.caBundleFile = server.authority().string();
        browser->authority = trust.caBundleFile;
        auto client = platform::CurlHttpClient::Create(trust);
        ASSERT_TRUE(client.ok());
        http = std::move(client).value();
        auto& world = harness.world();
        world.ProvideService<platform::Preferences>(prefs);
        world.ProvideService<platform::ProtectedStorage>(secrets);
        world.ProvideService<platform::HttpClient>(http);
        world.ProvideService<platform::SystemServices>(browser);
        // "id" here and "push/" below are added without a slash in front, so both rely on
        // baseUrl() ending in one.
        signIn = std::make_shared<platform::LoopbackSignIn>(http, browser, std::make_shared<platform::OpenSslRandom>(),
                                                            server.baseUrl() + "id");
        push = std::make_shared<platform::LongPollPush>(http, server.baseUrl() + "push/", "", 1);
        world.ProvideService<platform::SignIn>(signIn);
        world.ProvideService<platform::Push>(push);
        PushMessages::Attach(world);
        // Runs before each frame on the test's own thread, HTTP first, since sign-in and push are
        // both built on that client.
        harness.beforeFrame = [this] { http->Poll(), signIn->Poll(), push->Poll(); };
        auto loaded = harness.LoadScene("map");
        ASSERT_TRUE(loaded) << loaded.error();
        harness.Frames(2);
    }
    // The variables belong to the whole test process, so they are removed lest they reach tests
    // that run after this one.
    void TearDown() override {
        ::unsetenv("BRINDLEWICK_SIGNING_KEY");
        ::unsetenv("BRINDLEWICK_BACKEND_URL");
    }

    // The limit is real time, because the server works in real time however fast the frames go.
    // The condition is tested before the first frame, so one that already holds costs no frame,
    // and before the deadline, so a late success still counts.
    bool RunUntil(const std::function<bool()>& done, int seconds = 20) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            harness.Frame();
            // The short sleep leaves the processor to the server process instead of spinning
            // through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Has no slash at the end, since the paths asked of it begin with one.
    std::string Origin() const { return "https://127.0.0.1:" + std::to_string(server.port()); }
    // True when Find returns an object for the path; the steps rely on a closed panel not being
    // found.
    bool Shown(const char* path) { return harness.world().Find(path) != nullptr; }
    // The tap puts the focus in the field, and the text then goes to whatever has the focus. A
    // failed ASSERT leaves only this helper: the calling step runs on, and the test stops after
    // that step.
    void Type(const char* fieldPath, const std::string& text) {
        ASSERT_TRUE(harness.TapObject(fieldPath)) << fieldPath;
        harness.TypeText(text);
    }
    // A missing object or text gives a string naming the path, so a failed comparison says what
    // was not there instead of crashing on a null pointer.
    std::string TextAt(const char* path) {
        auto* object = harness.world().Find(path);
        auto* text = object ? object->GetComponentInChildren<engine::Text>(true) : nullptr;
        return text ? text->text : "<missing " + std::string(path) + ">";
    }
    // Asks the server directly, past the game, so it checks what was really credited. It gives -1
    // when the request fails, which keeps a failure apart from a true total of 0.
    int TotalFor(const std::string& token) {
        auto client = ServicesAt(Origin(), server.authority().string());
        auto total = client->Get("/user/scores?gameId=5", {{"jwt", token}});
        return total && total->status == 200 ? backend::FromBody<RestAPI::getTotalScores>(total->body).value().score
                                             : -1;
    }
    // Logs in over a connection of its own to get a token, which leaves the session in the game
    // alone. A refused login gives -1.
    int ServerTotal(const std::string& email, const std::string& password) {
        auto client = ServicesAt(Origin(), server.authority().string());
        RestAPI::Login login;
        login.email = email, login.password = password, login.loginType = "local";
        auto reply = client->Post("/user/login", backend::ToBody(login), "application/json");
        if (!reply || reply->status != 200) return -1;
        return TotalFor(backend::FromBody<RestAPI::Login>(reply->body).value().token);
    }
    void SignOut() {
        ASSERT_TRUE(harness.TapObject("Accounts/Account"));
        ASSERT_TRUE(harness.TapObject("Accounts/AccountPanel/Window/SignOut"));
        // The default of -1 keeps a missing "signin" value from passing as signed out: the game
        // must have written 0.
        ASSERT_TRUE(RunUntil([&] { return prefs->GetInt("signin", -1) == 0 && Shown("Accounts/LogInButton"); }));
    }

    void RegisterThroughTheFirstTimePrompt();
    void LogInWithThePassword();
    void WinWhileSignedOutThenSignInWithGoogle();
    void TurnNotificationsOn();
    void ReceiveAMessageAndReadIt();

    // Declared first and so destroyed last: the server process outlives the harness and the
    // services that talk to it.
    ServerProcess server{kKey, 0, {}, ServerProcess::Transport::Https};
    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    std::shared_ptr<platform::FakeProtectedStorage> secrets = std::make_shared<platform::FakeProtectedStorage>();
    std::shared_ptr<StandInBrowser> browser = std::make_shared<StandInBrowser>();
    // These three are made in SetUp, because they need the address and the authority of the
    // running server.
    std::shared_ptr<platform::HttpClient> http;
    std::shared_ptr<platform::LoopbackSignIn> signIn;
    std::shared_ptr<platform::LongPollPush> push;
};

// The player's steps, one by one, each checking what the player sees.
void AccountsJourneyTest::RegisterThroughTheFirstTimePrompt() {
    EXPECT_TRUE(Shown("Accounts/LogInButton"));
    EXPECT_FALSE(Shown("Accounts/Account"));
    harness.RunFor(1.2f);
    ASSERT_TRUE(harness.TapObject("Canvas/SignIn")) << "the first-time prompt opens the login screen";
    ASSERT_TRUE(Shown("Accounts/LoginPanel"));
    EXPECT_EQ(TextAt("Accounts/LoginPanel/Window/Keep"), "Sign in to keep your coins");
    ASSERT_TRUE(harness.TapObject("Accounts/LoginPanel/Window/Register"));
    Type("Accounts/RegisterPanel/Window/Email", "ada@example.com");
    Type("Accounts/RegisterPanel/Window/Password", "secret5");
    Type("Accounts/RegisterPanel/Window/Confirm", "secret5");
    ASSERT_TRUE(harness.TapObject("Accounts/RegisterPanel/Window/Register"));
    ASSERT_TRUE(RunUntil([&] { return prefs->GetInt("signin") == 1; }));
    EXPECT_EQ(TextAt("Accounts/SuccessNotice"), "Registered Successfully");
    // The notice is read before this extra frame, the prompt and panels after it, once they have
    // had a frame to react to the new account.
    harness.Frame();
    EXPECT_FALSE(Shown("Canvas/SignIn")) << "the first-time prompt goes once there is an account";
    EXPECT_FALSE(Shown("Accounts/RegisterPanel"));
    EXPECT_TRUE(Shown("Accounts/Account"));
    EXPECT_FALSE(Shown("Accounts/LogInButton"));
    EXPECT_EQ(prefs->GetInt("registerwithus"), 1);
    EXPECT_FALSE(prefs->HasKey("idtoken")) << "the token is kept in the protected storage only";
    EXPECT_TRUE(secrets->Has("idtoken"));
}

// Begins after a sign-out. The protected storage must hold neither token nor password, so the
// login can only come from what is typed here.
void AccountsJourneyTest::LogInWithThePassword() {
    EXPECT_FALSE(secrets->Has("idtoken"));
    EXPECT_FALSE(secrets->Has("playerpwd"));
    ASSERT_TRUE(harness.TapObject("Accounts/LogInButton"));
    Type("Accounts/LoginPanel/Window/Email", "ada@example.com");
    Type("Accounts/LoginPanel/Window/Password", "secret5");
    ASSERT_TRUE(harness.TapObject("Accounts/LoginPanel/Window/LogIn"));
    ASSERT_TRUE(RunUntil([&] { return prefs->GetInt("signin") == 1; }));
    EXPECT_EQ(AccountSession::Current(harness.world()), "ada@example.com");
}

// A level won while signed out: the report waits and then belongs to the next account.
void AccountsJourneyTest::WinWhileSignedOutThenSignInWithGoogle() {
    // The 40 written here is the whole score of the journey, so it is also the total expected at
    // the end for the Google account.
    prefs->SetInt("server", 40);
    prefs->SetString("type", "LEVEL1");
    RestAPI::Instance()->postScoresLevels();
    harness.RunFor(0.5f);
    EXPECT_FALSE(harness.log().Contains("success in sending scores"));
    ASSERT_TRUE(harness.TapObject("Accounts/LogInButton"));
    ASSERT_TRUE(harness.TapObject("Accounts/LoginPanel/Window/Google"));
    // "signin" also becomes 1 after a password login; the second value shows that it was Google.
    ASSERT_TRUE(
        RunUntil([&] { return prefs->GetInt("signin") == 1 && prefs->GetInt("userSelectedGoogleSignIn") == 1; }));
    ASSERT_EQ(browser->opened.size(), 1u);
    // S256 is the PKCE method that sends a SHA-256 hash of the code verifier instead of the
    // verifier itself.
    EXPECT_NE(browser->opened[0].find("code_challenge_method=S256"), std::string::npos);
    EXPECT_EQ(AccountSession::Current(harness.world()), "grace@brindlewick.test");
    // Registering had set this to 1.
    EXPECT_EQ(prefs->GetInt("registerwithus"), 0);
    ASSERT_TRUE(RunUntil([&] { return harness.log().Contains("success in sending scores"); }));
    // The test knows no password for this account, so it borrows the token the game has stored.
    EXPECT_EQ(TotalFor(LoginSecrets::Token(harness.world())), 40) << "credited to the Google account";
    ASSERT_TRUE(RunUntil([&] { return TextAt("Canvas/Header/Coins/Count") == "40"; }))
        << "the header shows the backend's total";
    // 0 and not -1: the login worked and the account has nothing.
    EXPECT_EQ(ServerTotal("ada@example.com", "secret5"), 0) << "not to the account signed in before";
}

// The device token is stored as it arrives and uploaded with the switch.
void AccountsJourneyTest::TurnNotificationsOn() {
    ASSERT_TRUE(RunUntil([&] { return !prefs->GetString("fcmtoken").empty(); }));
    ASSERT_TRUE(harness.TapObject("Accounts/Account"));
    auto* slider =
        harness.world().Find("Accounts/AccountPanel/Window/Notifications/Switch")->GetComponent<engine::Slider>();
    // An upload may already have been logged, so the wait is for the count to rise, not for the
    // text to appear.
    const std::size_t uploads = harness.log().Count("FCM Token Sent");
    slider->SetValue(1.f);
    ASSERT_TRUE(RunUntil([&] { return harness.log().Count("FCM Token Sent") > uploads; }));
    ASSERT_TRUE(harness.TapObject("Accounts/AccountPanel/Window/Close"));
}

void AccountsJourneyTest::ReceiveAMessageAndReadIt() {
    ASSERT_EQ(server.RunCommand("notify", "grace@brindlewick.test", {"Welcome", "Your first coins are in."}), 0);
    // Allows 40 seconds instead of the usual 20, as the message has to come through the long poll.
    ASSERT_TRUE(RunUntil([&] { return Shown("Accounts/PushToast"); }, 40));
    EXPECT_EQ(TextAt("Accounts/PushToast/Title"), "Welcome");
    EXPECT_EQ(TextAt("Accounts/PushToast/Body"), "Your first coins are in.");
    ASSERT_TRUE(harness.TapObject("Accounts/Account"));
    ASSERT_TRUE(harness.TapObject("Accounts/AccountPanel/Window/Messages"));
    // Rows are clones of one template and share its name. Just one message was sent, so this path
    // can mean only that row.
    const std::string row = "Accounts/InboxPanel/Window/List/Rows/template(Clone)";
    ASSERT_TRUE(RunUntil([&] { return Shown(row.c_str()); }));
    EXPECT_EQ(TextAt((row + "/SubjectText").c_str()), "Welcome");
    EXPECT_TRUE(Shown((row + "/EmailUnreadImage").c_str()));
    EXPECT_EQ(TextAt("Accounts/Account/Badge/Count"), "1");
    // The unread mark and the badge are checked before this tap, because opening the message marks
    // it as read.
    ASSERT_TRUE(harness.TapObject(row + "/bgImage"));
    EXPECT_EQ(TextAt("Accounts/InboxPanel/DetailsPanel/Window/Details/Message"), "Your first coins are in.");
    ASSERT_TRUE(RunUntil([&] { return harness.log().Contains("notification marked read"); }));
}

// An ASSERT inside a step returns only from that step, so each call is wrapped to end the journey
// at the first one that fails.
TEST_F(AccountsJourneyTest, ANewPlayerRegistersSignsInWithGoogleAndReadsAPushedMessage) {
    ASSERT_NO_FATAL_FAILURE(RegisterThroughTheFirstTimePrompt());
    ASSERT_NO_FATAL_FAILURE(SignOut());
    ASSERT_NO_FATAL_FAILURE(LogInWithThePassword());
    ASSERT_NO_FATAL_FAILURE(SignOut());
    ASSERT_NO_FATAL_FAILURE(WinWhileSignedOutThenSignInWithGoogle());
    ASSERT_NO_FATAL_FAILURE(TurnNotificationsOn());
    ASSERT_NO_FATAL_FAILURE(ReceiveAMessageAndReadIt());
}

} // namespace
