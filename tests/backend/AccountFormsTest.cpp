// The account screens on the map with a scripted backend: the forms' rules,
// marks and timings, every reply-length rule of registration, login and the
// forgotten password, the blocked-account sequence, and the mends: a login
// reply after a sign-out is dropped, a score report goes out only with its
// own account's token, an upload refused by the backend is not "FCM Token
// Sent", and an inbox that cannot be loaded keeps its list.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backend/AccountSession.h"
#include "backend/ForgetPwdApi.h"
#include "backend/FormMarks.h"
#include "backend/LoginSecrets.h"
#include "backend/PendingScoreReport.h"
#include "backend/PlayServices.h"
#include "backend/RestAPI.h"
#include "backend/ScoreOutbox.h"
#include "engine/Button.h"
#include "engine/Harness.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "platform/SignIn.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeProtectedStorage.h"
#include "shell/GetUserNotification.h"
#include "shell/postFCMToken.h"

namespace {

using platform::HttpMethod;
constexpr const char* kBase = "http://backend.test/";

std::string Url(const char* path) { return std::string(kBase) + path; }

// The map scene runs for real while the preferences, protected storage and HTTP client are fakes
// that the test keeps hold of. A test scripts replies on them, drives the forms through RestAPI,
// runs frames, then reads labels, preferences and recorded requests. gtest builds a new fixture
// for each test, so stored accounts and scripted replies do not carry over.
class AccountFormsTest : public ::testing::Test {
protected:
    // The environment and the fake services are in place before the scene loads, so objects that
    // ask for them while starting already meet the fakes. A fatal failure here makes gtest skip
    // the test body, which is why the tests use `api` without checking it.
    void SetUp() override {
        ::setenv("BRINDLEWICK_BACKEND_URL", kBase, 1);
        ::setenv("BRINDLEWICK_SIGNING_KEY", "TestSigningKey0123456789abcdef", 1);
        harness.world().ProvideService<platform::Preferences>(prefs);
        harness.world().ProvideService<platform::ProtectedStorage>(secrets);
        harness.world().ProvideService<platform::HttpClient>(http);
        // Replies are delivered by this poll ahead of each frame. Until a test runs frames, a
        // request it has made stays unanswered, and the sign-out test depends on that gap.
        harness.beforeFrame = [this] { http->Poll(); };
        auto loaded = harness.LoadScene("map");
        ASSERT_TRUE(loaded) << loaded.error();
        harness.Frames(2);
        api = RestAPI::Instance();
        ASSERT_NE(api, nullptr);
    }
    // Environment variables belong to the whole process, so they would otherwise still be set for
    // whatever test runs next in it.
    void TearDown() override {
        ::unsetenv("BRINDLEWICK_BACKEND_URL");
        ::unsetenv("BRINDLEWICK_SIGNING_KEY");
    }

    // Yields null for a path that finds nothing or an object without an input field. Fill and
    // Tinted use the result unchecked, so the panel has to be open and the path right before they
    // are called.
    engine::InputField* Field(const std::string& path) {
        auto* object = harness.world().Find("Accounts/" + path);
        return object ? object->GetComponent<engine::InputField>() : nullptr;
    }
    void Fill(const std::string& path, const std::string& text) { Field(path)->SetText(text); }
    bool Tinted(const std::string& path) {
        return Field(path)->gameObject().GetComponent<engine::Image>()->color == FormMarks::kErrorTint;
    }
    // The marker text keeps a label that cannot be found apart from one that is shown but empty.
    // An expectation of "" therefore also proves that the label is there.
    std::string Label(const std::string& path) {
        auto* object = harness.world().Find("Accounts/" + path);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<hidden or missing>";
    }
    // The panel is looked up through its parent's transform because a search from the world does
    // not return hidden objects, and the panel may still be closed.
    void OpenRegistration() {
        harness.world().Find("Accounts")->transform().Find("RegisterPanel")->gameObject().SetActive(true);
    }
    void OpenLogin() { harness.world().Find("Accounts")->transform().Find("LoginPanel")->gameObject().SetActive(true); }
    // Overwrites all three fields, so nothing typed by an earlier call in the same test remains.
    // The two frames afterwards let a scripted reply arrive and the form show its result.
    void Register(const char* email, const char* password, const char* confirmation) {
        OpenRegistration();
        Fill("RegisterPanel/Window/Email", email);
        Fill("RegisterPanel/Window/Password", password);
        Fill("RegisterPanel/Window/Confirm", confirmation);
        api->registerWithUs();
        harness.Frames(2);
    }
    // Two empty strings are a case of their own: the form then falls back on the stored account if
    // there is one. The frames run here deliver the reply, so a test that must act before the
    // reply cannot use this helper.
    void LogIn(const char* email, const char* password) {
        OpenLogin();
        Fill("LoginPanel/Window/Email", email);
        Fill("LoginPanel/Window/Password", password);
        api->loginWithUs();
        harness.Frames(2);
    }
    // Counts over the whole test, as the fake keeps the requests it has seen. A test interested in
    // one step has to subtract an earlier count. The URL must match completely, query included.
    std::size_t Sent(HttpMethod method, const std::string& url) const {
        std::size_t count = 0;
        for (const auto& request : http->Requests()) count += request.method == method && request.url == url;
        return count;
    }

    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    std::shared_ptr<platform::FakeProtectedStorage> secrets = std::make_shared<platform::FakeProtectedStorage>();
    std::shared_ptr<platform::FakeHttpClient> http = std::make_shared<platform::FakeHttpClient>();
    // Not owned here. It is fetched once the map has loaded and must not be used after the harness
    // has gone.
    RestAPI* api = nullptr;
};

// The games sign-in service of a phone that is signed in already: it answers at once.
class SignedInGames : public platform::SignIn {
public:
    void Configure(const platform::GamesSignInConfig&) override {}
    // The callback runs inside this call, so the caller's continuation is finished before
    // Authenticate returns. The address and "id-token" set here are what the Google test later
    // looks for in the preferences and in the login request.
    void Authenticate(std::function<void(const platform::GamesSignInResult&)> onResult) override {
        platform::GamesSignInResult result;
        result.status = platform::SignInStatus::Success;
        result.email = "grace@brindlewick.test";
        result.idToken = "id-token";
        onResult(result);
    }
    void SignOutOfGames() override {}
    // These three drop their callbacks, so a login that waited for one of them would never go on.
    // The Google login has to get by with the answer from Authenticate.
    void SignInAnonymously(OnSignedIn, OnAuthFailure) override {}
    void SignInWithGoogle(const std::string&, OnSignedIn, OnAuthFailure) override {}
    void LinkWithGoogle(const std::string&, OnSignedIn, OnAuthFailure) override {}
    bool IsSignedIn() const override { return true; }
    std::string PlayerId() const override { return "p"; }
    void SignOut() override {}
};

const char* kGoogleReply =
    R"({"code":200,"token":"tok-g","referral_id":"R2","user":{"email":"grace@brindlewick.test","fcm_token":"","is_notification":false}})";

// "tok-ada" is the value looked for afterwards: it must be stored after a replayed login and must
// not be stored when the player signed out first.
const char* kLoginReply =
    R"({"code":200,"token":"tok-ada","referral_id":"R1","user":{"email":"ada@example.com","fcm_token":"","is_notification":true}})";

} // namespace

// Each attempt satisfies one rule more than the one before, so the rules show up in their order:
// email, then password, then the match of both passwords. Marks also differ in how long they stay
// and in whether they tint the field.
TEST_F(AccountFormsTest, RegistrationChecksItsFieldsInOrderWithTheirOwnTimings) {
    Register("", "", "");
    EXPECT_TRUE(Tinted("RegisterPanel/Window/Email"));
    EXPECT_FALSE(Tinted("RegisterPanel/Window/Password")) << "only the first rule applies";
    EXPECT_EQ(Label("RegisterPanel/Window/EmailMessage"), "*Required");
    // Just past five seconds, by which time the tint and the text must both have been taken away.
    harness.RunFor(5.1f);
    EXPECT_FALSE(Tinted("RegisterPanel/Window/Email"));
    EXPECT_EQ(Label("RegisterPanel/Window/EmailMessage"), "");

    Register("ada@example.com", "", "");
    EXPECT_EQ(Label("RegisterPanel/Window/PasswordMessage"), "*Required");
    harness.RunFor(6.f);
    EXPECT_EQ(Label("RegisterPanel/Window/PasswordMessage"), "*Required") << "the password message stays 35 s";
    // Together with the 6 s above this makes 36 s, just past the 35 s of this message. The check
    // at 6 s has already shown that it does not follow the email message's shorter time.
    harness.RunFor(30.f);
    EXPECT_EQ(Label("RegisterPanel/Window/PasswordMessage"), "");

    Register("ada@example.com", "secret5", "secret6");
    EXPECT_EQ(Label("RegisterPanel/Window/ConfirmMessage"), "*Password does not match");
    EXPECT_FALSE(Tinted("RegisterPanel/Window/Confirm"));
    // The count covers all three attempts, so it proves that a form failing its own checks sends
    // nothing at all.
    EXPECT_EQ(Sent(HttpMethod::Post, Url("user/register")), 0u);
}

// Status and filler are the same in every round, so only the length of the body can decide the
// message. The "error" preference records the group of the failure: 1 for the email, 2 for the
// password, 3 for the referral code.
TEST_F(AccountFormsTest, RegistrationFailuresAreToldByTheLengthOfTheReply) {
    struct Case {
        std::size_t length;
        const char* label;
        const char* message;
        int category;
    };
    // The order of the rows matters. The row of 50 expects what the row of 45 left behind, so it
    // has to come directly after a referral failure.
    const Case cases[] = {
        {77, "EmailMessage", "*Incorrect Email", 1},
        {68, "EmailMessage", "*Incorrect Email", 1},
        {44, "EmailMessage", "*Email Already Registered", 1},
        {108, "PasswordMessage", "*Password must be longer than or equal to 5 characters", 2},
        {45, "ReferralMessage", "*Invalid Referal Code", 3},
        {50, "ReferralMessage", "*Invalid Referal Code", 3}, // unlisted: the last classified failure again
    };
    for (const Case& c : cases) {
        http->Reply(HttpMethod::Post, Url("user/register"), 400, std::string(c.length, 'x'));
        // A one-letter password that matches its confirmation passes the form's own checks, so the
        // request goes out and the complaint about its length comes from the reply.
        Register("ada@example.com", "p", "p");
        EXPECT_EQ(Label("RegisterPanel/Window/" + std::string(c.label)), c.message) << c.length;
        EXPECT_EQ(prefs->GetInt("error"), c.category) << c.length;
        // Here the password message is gone after five seconds too, unlike the "*Required" the
        // form itself puts on the same label, which stays for 35.
        harness.RunFor(5.1f);
        EXPECT_EQ(Label("RegisterPanel/Window/" + std::string(c.label)), "") << c.length;
    }
}

TEST_F(AccountFormsTest, LoginFailuresAreToldByTheLengthOfTheReply) {
    // A length with no meaning for a login has to come first, while no failure has been
    // classified. After any row of the table below there would be an earlier failure to repeat.
    http->Reply(HttpMethod::Post, Url("user/login"), 400, std::string(50, 'x'));
    LogIn("ada@example.com", "secret5");
    EXPECT_EQ(Label("LoginPanel/Window/EmailMessage"), "") << "nothing classified yet: no message";
    struct Case {
        std::size_t length;
        const char* emailMessage;
        const char* passwordMessage;
    };
    // A length can mean something else than it does at registration: 44 is "*Email Already
    // Registered" there but marks both fields with "*Invalid Credentials" here, and 45 is about
    // the password, not the referral code.
    const Case cases[] = {
        {39, "*User Not Found", ""},
        {45, "", "*Incorrect Password"},
        {44, "*Invalid Credentials", "*Invalid Credentials"},
        {77, "*Incorrect Email", ""},
        {51, "*Incorrect Email", ""},
    };
    for (const Case& c : cases) {
        // Lets the marks of the round before run out, so that a message seen below belongs to this
        // reply. The row of 45, for instance, expects no email message right after a row that
        // showed one.
        harness.RunFor(3.1f);
        http->Reply(HttpMethod::Post, Url("user/login"), 400, std::string(c.length, 'x'));
        LogIn("ada@example.com", "secret5");
        // The email field is tinted in every row, even for 45, where the message stands under the
        // password.
        EXPECT_TRUE(Tinted("LoginPanel/Window/Email")) << c.length;
        EXPECT_EQ(Label("LoginPanel/Window/EmailMessage"), c.emailMessage) << c.length;
        EXPECT_EQ(Label("LoginPanel/Window/PasswordMessage"), c.passwordMessage) << c.length;
    }
    EXPECT_EQ(prefs->GetInt("signin"), 0);
}

TEST_F(AccountFormsTest, AnEmptyLoginFormReplaysTheStoredAccountQuietly) {
    // No account is stored yet, so the empty form is treated as a mistake and both fields ask for
    // input.
    LogIn("", "");
    EXPECT_EQ(Label("LoginPanel/Window/EmailMessage"), "*required");
    EXPECT_EQ(Label("LoginPanel/Window/PasswordMessage"), "*required");
    harness.RunFor(3.1f);
    EXPECT_EQ(Label("LoginPanel/Window/EmailMessage"), "");

    // The replay is set up from three pieces: the "registerwithus" flag, the email in the
    // preferences and the password handed to LoginSecrets.
    prefs->SetInt("registerwithus", 1);
    prefs->SetString("playerEmail", "ada@example.com");
    LoginSecrets::StorePassword(harness.world(), "secret5");
    http->Reply(HttpMethod::Post, Url("user/login"), 200, kLoginReply);
    LogIn("", "");
    harness.Frames(3);
    EXPECT_EQ(prefs->GetInt("signin"), 1);
    EXPECT_EQ(LoginSecrets::Token(harness.world()), "tok-ada");
    EXPECT_EQ(Sent(HttpMethod::Put, Url("user/fcm")), 2u) << "the replay uploads the push token twice";
    EXPECT_FALSE(harness.world().Find("Accounts/SuccessNotice")) << "no notice for a replay";
    bool sentStored = false;
    // All requests are searched because the token uploads are recorded as well, so the login need
    // not be the last one. The form was empty, so "secret5" can only have come from the stored
    // account.
    for (const auto& request : http->Requests())
        sentStored |=
            request.url == Url("user/login") && request.body.find(R"("password":"secret5")") != std::string::npos;
    EXPECT_TRUE(sentStored);
}

TEST_F(AccountFormsTest, ABlockedAccountIsSignedOutAboutTwoAndAHalfSecondsLater) {
    // Signed in beforehand, because a refused login does not set this flag. Only with 1 as the
    // starting value can the change to 0 be seen as the delayed sign-out.
    prefs->SetInt("signin", 1);
    http->Reply(HttpMethod::Post, Url("user/login"), 403, std::string(93, 'b'));
    LogIn("ada@example.com", "secret5");
    harness.RunFor(2.3f);
    EXPECT_EQ(prefs->GetInt("signin"), 1);
    // The flag still stood after 2.3 s and must have fallen by 2.8 s, which brackets the delay
    // without tying the test to a single frame.
    harness.RunFor(0.5f);
    // The default of -1 tells a stored 0 from a missing key: the sign-out has to write the value,
    // not just remove it.
    EXPECT_EQ(prefs->GetInt("signin", -1), 0);
    EXPECT_TRUE(harness.world().Find("Accounts/LogInButton"));
}

TEST_F(AccountFormsTest, ALoginReplyThatArrivesAfterASignOutIsDropped) {
    http->Reply(HttpMethod::Post, Url("user/login"), 200, kLoginReply);
    OpenLogin();
    Fill("LoginPanel/Window/Email", "ada@example.com");
    Fill("LoginPanel/Window/Password", "secret5");
    // The steps of LogIn are written out because that helper runs frames and would deliver the
    // reply before the sign-out.
    api->loginWithUs();
    api->signOut(); // before the reply is delivered
    harness.Frames(4);
    // Any value but 1 will do, since this test is not about whether a sign-out stores 0 or removes
    // the key.
    EXPECT_NE(prefs->GetInt("signin"), 1);
    EXPECT_EQ(LoginSecrets::Token(harness.world()), "");
}

TEST_F(AccountFormsTest, TheForgottenPasswordFormTellsItsFailuresByLength) {
    auto* object = harness.world().Find("Accounts")->transform().Find("ForgotPanel");
    object->gameObject().SetActive(true);
    // This call reads lengths in its own way. 93, a blocked account at login, gives no message
    // here, and the unlisted 12 gives "Check Your Internet" although it follows a classified 77,
    // so no earlier failure is repeated.
    const std::pair<std::size_t, const char*> cases[] = {
        {93, ""}, {40, "*Email Not Registered"}, {77, "*Incorrect Email"}, {12, "Check Your Internet"}};
    for (const auto& [length, message] : cases) {
        http->Reply(HttpMethod::Post, Url("user/forget"), 400, std::string(length, 'f'));
        Fill("ForgotPanel/Window/Email", "ada@example.com");
        harness.world().Find("Accounts/ForgotPanel")->GetComponent<ForgetPwdApi>()->forgetPwd();
        harness.Frames(2);
        EXPECT_EQ(Label("ForgotPanel/Window/ApiMessage"), message) << length;
        harness.RunFor(3.1f);
        EXPECT_EQ(Label("ForgotPanel/Window/ApiMessage"), "") << length;
    }
}

TEST_F(AccountFormsTest, AReportIsSentOnlyWithTheTokenOfTheAccountItWasEarnedUnder) {
    AccountSession::SignedIn(harness.world(), "tok-a", "a@example.com");
    // The broken connection leaves the report undelivered, so it is still waiting when the account
    // changes underneath it.
    http->FailConnection(HttpMethod::Post, Url("user/scores"));
    PendingScoreReport::Set(harness.world(), 30, "LEVEL2");
    api->postScoresLevels();
    harness.Frames(2);
    AccountSession::SignedOut(harness.world());
    AccountSession::SignedIn(harness.world(), "tok-b", "b@example.com");
    // Time for the outbox to try again while the wrong account is signed in.
    harness.RunFor(3.f);
    // Other calls may well carry "tok-b". Only the combination of the scores URL, the "jwt" header
    // and that token is forbidden, so every header of every request is checked for all three.
    for (const auto& request : http->Requests())
        for (const auto& header : request.headers)
            EXPECT_FALSE(request.url == Url("user/scores") && header.name == "jwt" && header.value == "tok-b");
    http->Reply(HttpMethod::Post, Url("user/scores"), 200, "{}");
    AccountSession::SignedOut(harness.world());
    AccountSession::SignedIn(harness.world(), "tok-a", "a@example.com");
    harness.RunFor(1.f);
    EXPECT_TRUE(ScoreOutbox::Ensure(harness.world()).Reports().empty());
    // Relies on the token being the last header of a request and on the resent report being the
    // last request made.
    EXPECT_EQ(http->Requests().back().headers.back().value, "tok-a");
}

TEST_F(AccountFormsTest, TheSwitchUploadsItsStateAndARefusedUploadIsNotSent) {
    prefs->SetString("fcmtoken", "device-1");
    auto* upload = postFCMToken::Instance();
    ASSERT_NE(upload, nullptr);
    http->Reply(HttpMethod::Put, Url("user/fcm"), 401, R"({"code":401})");
    // The switch's state goes in first, because setSliderStatus sends what serverStatus holds as
    // the "notification" member.
    upload->serverStatus = true;
    upload->setSliderStatus();
    harness.Frames(2);
    EXPECT_NE(http->Requests().back().body.find(R"({"fcmToken":"device-1","notification":true,"message":""})"),
              std::string::npos);
    EXPECT_TRUE(harness.log().Contains("failure in sending fcm token"));
    // Has to be asked before the second upload, which writes this very line to the same log.
    EXPECT_FALSE(harness.log().Contains("FCM Token Sent"));
    http->Reply(HttpMethod::Put, Url("user/fcm"), 200, "{}");
    upload->serverStatus = false;
    upload->setSliderStatus();
    harness.Frames(2);
    EXPECT_NE(http->Requests().back().body.find(R"("notification":false)"), std::string::npos);
    EXPECT_TRUE(harness.log().Contains("FCM Token Sent"));
}

TEST_F(AccountFormsTest, AnInboxThatCannotBeLoadedKeepsItsListAndOddFieldsNeverCrash) {
    // The unread count is a word and the first date is not a date, while the rest of the reply is
    // in order. Both messages must still be listed, so one odd field may not cost the whole reply.
    http->Reply(
        HttpMethod::Get, Url("user/notifications"), 200,
        R"({"code":200,"unreadNotification":"lots","data":[)"
        R"({"id":17,"subject":"Hi","message":"A","is_read":true,"user_id":1,"createdAt":"yesterday"},)"
        R"({"id":18,"subject":"Yo","message":"B","is_read":false,"user_id":1,"createdAt":"2026-12-25T09:30:05.000Z"}]})");
    // Must be set before the panel is activated, as a signed-out player would be sent on to the
    // login screen.
    prefs->SetInt("signin", 1);
    harness.world().Find("Accounts")->transform().Find("InboxPanel")->gameObject().SetActive(true);
    harness.Frames(3);
    auto* inbox = GetUserNotification::Instance();
    ASSERT_NE(inbox, nullptr);
    EXPECT_EQ(inbox->notificationEntries, 2);
    EXPECT_EQ(prefs->GetString("createdAt17"), "yesterday");
    // The date is turned to month/day/year and the fraction and the "Z" are dropped; the hour
    // stays 09, with no shift to another time zone. A text that cannot be read as a date, like
    // "yesterday", is kept as it came.
    EXPECT_EQ(prefs->GetString("createdAt18"), "12/25/2026 09:30:05");
    EXPECT_FALSE(harness.world().Find("Accounts/Account/Badge")) << "a count that is no number shows no badge";
    http->Reply(HttpMethod::Get, Url("user/notifications"), 500, R"({"code":500})");
    inbox->getUserPushNotifications();
    harness.Frames(3);
    EXPECT_EQ(Label("InboxPanel/Window/LoadError"), "Could not load messages");
    EXPECT_EQ(inbox->notificationEntries, 2) << "the list shown stays";
    // The message is opened by its id as text. No reply is scripted for that URL, so the subject
    // shown has to come from the list loaded earlier, which also proves that the failed load did
    // not spoil it.
    inbox->OnNotificationButtonClicked("17");
    harness.Frames(1);
    EXPECT_EQ(http->Requests().back().url, Url("user/notifications?notificationId=17"));
    EXPECT_EQ(Label("InboxPanel/DetailsPanel/Window/Details/Subject"), "Hi");
}

// A row's Focus folds every other row to its title; All unfolds them. The rows
// keep the list's width (the layout gives a row 100 more than its list).
TEST_F(AccountFormsTest, FocusingAnInboxRowFoldsTheOthersAndAllUnfoldsThem) {
    http->Reply(HttpMethod::Get, Url("user/notifications"), 200,
                R"({"code":200,"unreadNotification":"0","data":[)"
                R"({"id":1,"subject":"A","message":"a","is_read":true,"user_id":1,"createdAt":"x"},)"
                R"({"id":2,"subject":"B","message":"b","is_read":true,"user_id":1,"createdAt":"x"}]})");
    prefs->SetInt("signin", 1);
    harness.world().Find("Accounts")->transform().Find("InboxPanel")->gameObject().SetActive(true);
    harness.Frames(3);
    // The container can also hold rows that are not shown, so only the active children are counted
    // as the list.
    auto& rows = harness.world().Find("Accounts")->transform().Find("InboxPanel/Window/List/Rows")->children();
    std::vector<engine::GameObject*> listed;
    for (auto* row : rows)
        if (row->gameObject().activeSelf()) listed.push_back(&row->gameObject());
    ASSERT_EQ(listed.size(), 2u);
    auto height = [](engine::GameObject* row) { return row->GetComponent<engine::RectTransform>()->sizeDelta.y; };
    // Fires the button's handlers directly, without a pointer or a hit test. The button has to be
    // found under the row, or the null result is dereferenced.
    auto press = [](engine::GameObject* row, const char* button) {
        row->transform().Find(button)->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
    };
    press(listed[0], "Focus");
    EXPECT_EQ(height(listed[0]), 320);
    EXPECT_EQ(height(listed[1]), 120);
    EXPECT_EQ(listed[1]->GetComponent<engine::RectTransform>()->sizeDelta.x, 100);
    // Pressed on the folded row on purpose: All has to work from there and unfold the list, not
    // just the row it belongs to.
    press(listed[1], "All");
    EXPECT_EQ(height(listed[0]), 320);
    EXPECT_EQ(height(listed[1]), 320);
}

// The inbox and the account panel need an account: a signed-out player who
// reaches one is shown the login screen instead.
TEST_F(AccountFormsTest, PanelsThatNeedAnAccountSendASignedOutPlayerToTheLoginScreen) {
    for (const char* panel : {"InboxPanel", "AccountPanel"}) {
        auto& accounts = harness.world().Find("Accounts")->transform();
        // Closed first, so that finding it open below can only be the work of the panel being
        // tested.
        accounts.Find("LoginPanel")->gameObject().SetActive(false);
        prefs->SetInt("signin", 0);
        accounts.Find(panel)->gameObject().SetActive(true);
        harness.Frames(1);
        EXPECT_FALSE(accounts.Find(panel)->gameObject().activeSelf()) << panel;
        EXPECT_TRUE(accounts.Find("LoginPanel")->gameObject().activeSelf()) << panel;
        accounts.Find("LoginPanel")->gameObject().SetActive(false);
        prefs->SetInt("signin", 1);
        accounts.Find(panel)->gameObject().SetActive(true);
        harness.Frames(1);
        EXPECT_TRUE(accounts.Find(panel)->gameObject().activeSelf()) << panel << " stays open for a signed-in player";
        EXPECT_FALSE(accounts.Find("LoginPanel")->gameObject().activeSelf()) << panel;
        // Leaves neither panel open, so the second round starts like the first.
        accounts.Find(panel)->gameObject().SetActive(false);
    }
}

TEST_F(AccountFormsTest, TheFirstGoogleLoginShowsTheNoticeAndTheNextOnesUploadThePushTokenTwice) {
    harness.world().ProvideService<platform::SignIn>(std::make_shared<SignedInGames>());
    // One reply for each of the two logins made below.
    for (int i = 0; i < 2; ++i) http->Reply(HttpMethod::Post, Url("user/login"), 200, kGoogleReply);
    auto* services = PlayServices::Instance();
    ASSERT_NE(services, nullptr);
    services->signInWithGoogle();
    // Long enough for the login and its upload, yet the notice must still be up at this point;
    // after the 3 s further down it has to be gone.
    harness.RunFor(3.2f);
    EXPECT_EQ(prefs->GetString("userGoogleAccountEmail"), "grace@brindlewick.test");
    EXPECT_EQ(prefs->GetInt("userSelectedGoogleSignIn"), 1);
    EXPECT_TRUE(harness.world().Find("Accounts/SuccessNotice")) << "the first form shows the notice";
    bool google = false;
    for (const auto& request : http->Requests())
        google |=
            request.url == Url("user/login") &&
            request.body.find(R"("loginType":"google","password":"","userToken":"id-token")") != std::string::npos;
    EXPECT_TRUE(google);
    // Kept as the baseline, because the count for the repeat login includes this first upload: 1 +
    // 2 makes 3 in all.
    const std::size_t uploads = Sent(HttpMethod::Put, Url("user/fcm"));
    EXPECT_EQ(uploads, 1u);
    harness.RunFor(3.f);
    EXPECT_FALSE(harness.world().Find("Accounts/SuccessNotice"));
    services->signInWithGoogle();
    harness.RunFor(3.2f);
    EXPECT_EQ(Sent(HttpMethod::Put, Url("user/fcm")), uploads + 2) << "the repeat form uploads twice";
    EXPECT_FALSE(harness.world().Find("Accounts/SuccessNotice")) << "and shows no notice";
    api->signOut();
    EXPECT_EQ(prefs->GetString("userGoogleAccountEmail"), "grace@brindlewick.test") << "survives the sign-out";
    // The sign-out removes this key altogether, so a stored 0 would fail here.
    EXPECT_FALSE(prefs->HasKey("userSelectedGoogleSignIn"));
}
