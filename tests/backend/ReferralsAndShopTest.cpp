// The referral screen and the coin shop on the map with a scripted backend:
// the own code and its copy, both share sheets with their texts and titles,
// the lists and their rows, the milestones counted from the accepted invites
// (nothing else writes "TotalInvited"), the desktop chooser's e-mail address,
// and a coin pack bought through the store and reported with its token.
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "backend/CoinShop.h"
#include "backend/LoginSecrets.h"
#include "backend/ReferralCopy.h"
#include "backend/ReferralScreen.h"
#include "backend/RestAPI.h"
#include "backend/ScoreOutbox.h"
#include "backend/ShareButton.h"
#include "backend/ShareChooser.h"
#include "backend/ShareManager.h"
#include "engine/GameObject.h"
#include "engine/Harness.h"
#include "engine/Text.h"
#include "platform/InAppPurchasing.h"
#include "platform/SystemServices.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeProtectedStorage.h"
#include "screens/PopupManager.h"

namespace {

using platform::HttpMethod;
constexpr const char* kBase = "http://backend.test/";

// The members stand in the order of the parameters of Share, which the brace initialisation in
// RecordingSystem relies on.
struct Shared {
    std::string subject, text, title;
};

// Keeps what the game hands to the system, so that a test can read the shares, the clipboard and
// the opened addresses afterwards. Nothing leaves the process.
class RecordingSystem : public platform::SystemServices {
public:
    void Share(const std::string& subject, const std::string& text, const std::string& title) override {
        shares.push_back({subject, text, title});
    }
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    std::string ClipboardText() const override { return clipboard; }
    // The comma expression records the address and then reports success, so the caller takes it as
    // opened.
    bool OpenUrl(const std::string& url) override { return opened.push_back(url), true; }
    std::string LaunchDeepLink() const override { return {}; }
    void SetDeepLinkHandler(std::function<void(const std::string&)>) override {}
    std::string DeviceUniqueIdentifier() const override { return "device"; }

    std::vector<Shared> shares;
    std::string clipboard;
    std::vector<std::string> opened;
};

// A store that confirms through the game's window and sells at once.
class ScriptedStore : public platform::InAppPurchasing {
public:
    // Counts the call, then passes the offer to the game's own confirmation and waits: nothing is
    // sold until the game answers the callback. The game must have set a confirmation by then, as
    // calling an empty std::function throws.
    void Buy(const std::string& productId, OnPurchased onPurchased, OnFailed onFailed) override {
        ++buys;
        confirmation(platform::PurchaseOffer{"order-1", productId, "A pouch", "$4.99", 550},
                     [onPurchased, onFailed](bool buy) {
                         // The receipt names "coins_550" whatever was asked for, so a test that
                         // confirms a purchase has to buy that pack. Other packs are only good for
                         // cancelling.
                         if (buy) onPurchased({"order-1", "coins_550", std::string(64, 'b')});
                         else onFailed("cancelled");
                     });
    }
    void SetConfirmation(Confirmation c) override { confirmation = std::move(c); }

    Confirmation confirmation;
    int buys = 0;
};

// Works like a phone with a scripted backend, system and store: a test sets the player and the
// replies first, then opens a screen and reads what it shows and what the fakes recorded.
class ReferralsAndShop : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("BRINDLEWICK_BACKEND_URL", kBase, 1);
        ::setenv("BRINDLEWICK_SIGNING_KEY", "TestSigningKey0123456789abcdef", 1);
        harness.world().ProvideService<platform::Preferences>(prefs);
        harness.world().ProvideService<platform::ProtectedStorage>(secrets);
        harness.world().ProvideService<platform::HttpClient>(http);
        harness.world().ProvideService<platform::SystemServices>(system);
        harness.world().ProvideService<platform::InAppPurchasing>(store);
        harness.beforeFrame = [this] { http->Poll(); };
        auto loaded = harness.LoadScene("map");
        ASSERT_TRUE(loaded) << loaded.error();
        harness.Frames(2);
    }
    void TearDown() override {
        ::unsetenv("BRINDLEWICK_BACKEND_URL");
        ::unsetenv("BRINDLEWICK_SIGNING_KEY");
    }
    // Writes only what marks a player as signed in. It stores no token, so a test that needs one
    // has to add it, and it should run before the screen that reads these values is opened.
    void SignIn(const std::string& code) {
        prefs->SetInt("signin", 1);
        prefs->SetString("reffcode", code);
        prefs->SetString("playerEmail", "ann@example.com");
    }
    engine::GameObject* Find(const std::string& path) {
        // "CoinsShop/..." is below the open coin shop popup.
        if (path.rfind("CoinsShop/", 0) == 0) {
            // Only an open shop is found here, so with the popup closed the result is null.
            // "CoinsShop/" is 10 characters long: "CoinsShop/Panel/Note" is looked up as
            // "Panel/Note" below the shop.
            auto shops = harness.world().FindObjectsOfType<CoinShop>();
            auto* below = shops.empty() ? nullptr : shops.front()->transform().Find(path.substr(10));
            return below ? &below->gameObject() : nullptr;
        }
        return harness.world().Find(path);
    }
    std::string Label(const std::string& path) {
        auto* object = Find(path);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<missing>";
    }
    // Asks for the state in the hierarchy, so an object that is active itself but sits under a
    // hidden parent counts as not shown.
    bool Shown(const std::string& path) {
        auto* object = Find(path);
        return object && object->activeInHierarchy();
    }
    // The `true` includes inactive objects, as the screen is still closed at this point. Replies
    // have to be scripted before this call, because the frames run here already deliver them.
    void OpenReferrals() {
        harness.world().FindObjectsOfType<ReferralScreen>(true).front()->Open();
        harness.Frames(3);
    }

    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    std::shared_ptr<platform::FakeProtectedStorage> secrets = std::make_shared<platform::FakeProtectedStorage>();
    std::shared_ptr<platform::FakeHttpClient> http = std::make_shared<platform::FakeHttpClient>();
    std::shared_ptr<RecordingSystem> system = std::make_shared<RecordingSystem>();
    std::shared_ptr<ScriptedStore> store = std::make_shared<ScriptedStore>();
};

const char* kCode = "/Referrals/ReferralPanel/Window/Code/Text";

TEST_F(ReferralsAndShop, ASignedOutPlayerSeesAndCopiesYourCode) {
    OpenReferrals();
    EXPECT_EQ(Label(kCode), "your code");
    harness.world().FindObjectsOfType<ReferralCopy>(true).front()->CopyToClipboard();
    EXPECT_EQ(system->clipboard, "your code");
    EXPECT_TRUE(Shown("/Referrals/ReferralPanel/Window/Copied"));
    // The notice's time counted at 60 frames a second, plus half a second of slack.
    harness.Frames(static_cast<int>(ReferralCopy::kNoticeSeconds * 60) + 30);
    EXPECT_FALSE(Shown("/Referrals/ReferralPanel/Window/Copied"));
}

TEST_F(ReferralsAndShop, InvitesFillTheRowsAndUnlockTheMilestonesTheyReach) {
    SignIn("c0ffee42");
    http->Reply(
        HttpMethod::Get, std::string(kBase) + "user/invites", 200,
        R"({"code":200,"invites":[{"_id":"2","email":"bob@example.com"},{"_id":"3","email":"cy@example.com"}]})");
    // The query is part of the match, so this also fixes the page and the page size the screen
    // asks for.
    http->Reply(HttpMethod::Get, std::string(kBase) + "user/transactions/history?pageNumber=0&pageSize=10", 200,
                R"({"code":200,"data":[{"amount":500,"type":"REFERRAL","email":"bob@example.com"}]})");
    OpenReferrals();
    EXPECT_EQ(Label(kCode), "c0ffee42");
    // Two accepted invites are the only source of this number. It opens the first milestone (Lock0
    // hidden) but not the second, and the next target is 3.
    EXPECT_EQ(prefs->GetInt("TotalInvited", 0), 2);
    EXPECT_EQ(Label("/Referrals/ReferralPanel/Window/TotalInvited"), "2");
    EXPECT_FALSE(Shown("/Referrals/ReferralPanel/Window/Milestones/Lock0"));
    EXPECT_TRUE(Shown("/Referrals/ReferralPanel/Window/Milestones/Lock1"));
    EXPECT_EQ(ShareManager::Instance()->currentTarget, 3);
    std::vector<std::string> rows;
    // Inactive children are left out, so the count of two holds only for rows the player can see.
    for (auto* child : Find("/Referrals/ReferralPanel/Window/Invites")->transform().children())
        if (auto* text = child->Find("emailText"); text && child->gameObject().activeSelf())
            rows.push_back(text->gameObject().GetComponent<engine::Text>()->text);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "bob@example.com accepted your referral invite");
    bool rewardRow = false;
    for (auto* child : Find("/Referrals/ReferralPanel/Window/History")->transform().children())
        if (auto* text = child->Find("referralHistoryText"))
            rewardRow |=
                text->gameObject().GetComponent<engine::Text>()->text == "bob@example.com gave you 500 QEV as reward";
    EXPECT_TRUE(rewardRow);
    EXPECT_FALSE(Shown("/Referrals/ReferralPanel/Window/NoHistory"));
}

TEST_F(ReferralsAndShop, NoRewardsShowTheNoticeAndNoInvitesUnlockOnlyZeroMilestones) {
    SignIn("c0ffee42");
    http->Reply(HttpMethod::Get, std::string(kBase) + "user/invites", 200, R"({"invites":[]})");
    http->Reply(HttpMethod::Get, std::string(kBase) + "user/transactions/history?pageNumber=0&pageSize=10", 200,
                R"({"data":[]})");
    OpenReferrals();
    EXPECT_TRUE(Shown("/Referrals/ReferralPanel/Window/NoHistory"));
    // The -1 default shows that a 0 was really written. With no invites the first lock stays and
    // the first target is 1.
    EXPECT_EQ(prefs->GetInt("TotalInvited", -1), 0);
    EXPECT_TRUE(Shown("/Referrals/ReferralPanel/Window/Milestones/Lock0"));
    EXPECT_EQ(ShareManager::Instance()->currentTarget, 1);
    // Rewards that arrive later take the notice away rather than sit under it.
    http->Reply(HttpMethod::Get, std::string(kBase) + "user/transactions/history?pageNumber=0&pageSize=10", 200,
                R"({"data":[{"amount":500,"email":"bob@example.com"}]})");
    // Asks for the history again without reopening the screen, so the notice has to react to the
    // reply itself.
    RestAPI::Instance()->GetReferralHistory();
    harness.Frames(2);
    EXPECT_FALSE(Shown("/Referrals/ReferralPanel/Window/NoHistory"));
}

TEST_F(ReferralsAndShop, TheTwoShareSheetsCarryTheirOwnTextsAndTitles) {
    // The order of the two calls is the order of the recorded shares. Their titles differ only in
    // one capital letter, "Share via" and "Share Via", so mixing them up would show.
    ShareManager::Instance()->ShareBtn();
    harness.world().FindObjectsOfType<ShareButton>(true).front()->OnAndroidTextSharingClick();
    harness.Frames(2);
    ASSERT_EQ(system->shares.size(), 2u);
    EXPECT_EQ(system->shares[0].title, "Share via");
    EXPECT_EQ(system->shares[0].text,
              "Hello, This is Brindlewick\n\nhttps://play.google.com/store/apps/details?id=com.brindlewick.game");
    EXPECT_EQ(system->shares[1].title, "Share Via");
    EXPECT_EQ(system->shares[1].subject, "Brindlewick: Earn BTC, ETH");
}

TEST_F(ReferralsAndShop, TheChooserCopiesOrMailsTheShareAndNoTextChangesTheAddress) {
    // The text holds characters that mean something in a mailto address. Left as it is, "&cc=a"
    // would end the body and add a copy recipient.
    ASSERT_TRUE(ShareChooser::Open(harness.world(), "Hi & bye", "join?to=x@y.z&cc=a\n", "Share via"));
    auto* chooser = harness.world().FindObjectsOfType<ShareChooser>(true).front();
    EXPECT_TRUE(Shown("/Referrals/ShareChooser"));
    chooser->OpenEmail();
    ASSERT_EQ(system->opened.size(), 1u);
    // Everything but letters is percent-encoded here: the space is %20 and not "+", "@" is %40 and
    // the line break %0A. Only the "?", "=" and "&" of the address's own structure stay plain.
    EXPECT_EQ(system->opened[0], "mailto:?subject=Hi%20%26%20bye&body=join%3Fto%3Dx%40y.z%26cc%3Da%0A");
    EXPECT_FALSE(Shown("/Referrals/ShareChooser"));
    // Opened again because sending the mail closed it. The subject is empty this time, and only
    // the text may reach the clipboard.
    ShareChooser::Open(harness.world(), {}, "code", "Share via");
    chooser->CopyToClipboard();
    EXPECT_EQ(system->clipboard, "code");
}

TEST_F(ReferralsAndShop, ABoughtPackIsReportedWithItsTokenAndASecondPressBuysNothingMore) {
    SignIn("c0ffee42");
    LoginSecrets::StoreToken(harness.world(), "jwt-token");
    auto* popups = Zephrane::Scripts::Popups::PopupManager::Instance();
    ASSERT_NE(popups->Show("coins_shop"), nullptr);
    harness.Frames(30);
    auto* shop = harness.world().FindObjectsOfType<CoinShop>().front();
    shop->Buy("coins_550");
    // The first purchase still waits for its answer, so this press must stop inside the shop and
    // leave the store's count at 1.
    shop->Buy("coins_550");
    EXPECT_EQ(store->buys, 1);
    EXPECT_TRUE(Shown("CoinsShop/Panel/Confirm"));
    EXPECT_NE(Label("CoinsShop/Panel/Confirm/Window/Offer").find("550 coins for $4.99"), std::string::npos);
    shop->ConfirmYes();
    // Read without running a frame after the confirmation: the report is queued within ConfirmYes,
    // and frames could already send it off.
    const auto& reports = ScoreOutbox::Ensure(harness.world()).Reports();
    ASSERT_EQ(reports.size(), 1u);
    // Parsed rather than compared as text, because only three members matter: the type naming the
    // pack, the number of coins as the score, and the very token the store returned.
    const auto body = nlohmann::json::parse(reports[0].body);
    EXPECT_EQ(body["type"], "purchased 550 coins");
    EXPECT_EQ(body["score"], 550);
    EXPECT_EQ(body["purchaseToken"], std::string(64, 'b'));
}

TEST_F(ReferralsAndShop, ASignedOutOrCancelledPurchaseReportsNothing) {
    auto* popups = Zephrane::Scripts::Popups::PopupManager::Instance();
    popups->Show("coins_shop");
    harness.Frames(30);
    auto* shop = harness.world().FindObjectsOfType<CoinShop>().front();
    // Signed out, the press is answered with a note and does not reach the store at all.
    shop->Buy("coins_100");
    EXPECT_EQ(store->buys, 0);
    EXPECT_EQ(Label("CoinsShop/Panel/Note"), "Log in to buy coins.");
    SignIn("c0ffee42");
    shop->Buy("coins_100");
    // Refusing makes the store report a failure, which must show the note, queue no report and end
    // the purchase, so that the shop is not left waiting.
    shop->ConfirmNo();
    EXPECT_EQ(Label("CoinsShop/Panel/Note"), "Purchase cancelled.");
    EXPECT_TRUE(ScoreOutbox::Ensure(harness.world()).Reports().empty());
    EXPECT_FALSE(shop->PurchaseInFlight());
}

} // namespace
