#pragma once
// The client of the game's REST backend: the base address, the records every
// call carries, the server date and the total read-back. The signed score
// reports go through the ScoreOutbox so that none is lost or counted twice.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "platform/Http.h"

namespace engine {
class InputField;
class Text;
class Toggle;
template <class T>
class ClassBuilder;
} // namespace engine

class RestAPI : public engine::Component {
public:
    struct Register {
        std::string email;
        std::string password;
        std::string referred_by;
        int code = 0;
        std::string description;
        std::string token;
        std::string message;
        std::string referralCode;

        template <class V>
        void Visit(V& v) {
            v("email", email);
            v("password", password);
            v("referred_by", referred_by);
            v("code", code);
            v("description", description);
            v("token", token);
            v("message", message);
            v("referralCode", referralCode);
        }
    };

    struct UserData {
        std::string email;
        std::string fcm_token;
        bool is_notification = false;

        template <class V>
        void Visit(V& v) {
            v("email", email);
            v("fcm_token", fcm_token);
            v("is_notification", is_notification);
        }
    };

    struct Login {
        std::string email;
        std::string loginType;
        std::string password;
        std::string userToken;
        int code = 0;
        std::string description;
        std::string token;
        std::string message;
        std::string referral_id;
        UserData user;

        template <class V>
        void Visit(V& v) {
            v("email", email);
            v("loginType", loginType);
            v("password", password);
            v("userToken", userToken);
            v("code", code);
            v("description", description);
            v("token", token);
            v("message", message);
            v("referral_id", referral_id);
            v("user", user);
        }
    };

    struct postLevelScores {
        std::int32_t score = 0;
        std::string type;
        std::string signature;
        std::int64_t timestamp = 0; // milliseconds since 1970-01-01 UTC
        int gameId = 0;
        std::string message;
        // Added member: a random UUID the server credits once per account, so
        // a report signed again with a fresh timestamp still counts once.
        std::string reportId;
        // Added member: the store's token of a coin purchase ("purchased N
        // coins"), which the server verifies with the store; empty otherwise.
        std::string purchaseToken;

        template <class V>
        void Visit(V& v) {
            v("score", score);
            v("type", type);
            v("signature", signature);
            v("timestamp", timestamp);
            v("gameId", gameId);
            v("message", message);
            v("reportId", reportId);
            v("purchaseToken", purchaseToken);
        }
    };

    struct getTotalScores {
        int code = 0;
        std::string message;
        std::int64_t score = 0; // the server's whole ledger sum

        template <class V>
        void Visit(V& v) {
            v("code", code);
            v("message", message);
            v("score", score);
        }
    };

    struct IWithdrawPayment {
        std::string address;
        std::int32_t amountInQEV = 0;
        std::string symbol;
        std::string market;
        std::string signature;
        std::int64_t timestamp = 0; // milliseconds since 1970-01-01 UTC
        int gameId = 0;
        std::string message;

        template <class V>
        void Visit(V& v) {
            v("address", address);
            v("amountInQEV", amountInQEV);
            v("symbol", symbol);
            v("market", market);
            v("signature", signature);
            v("timestamp", timestamp);
            v("gameId", gameId);
            v("message", message);
        }
    };

    // "from" (of no fixed type) and "createdAt" are never read or written.
    struct Transaction {
        int id = 0;
        std::string symbol;
        int gameid = 0;
        std::string to;
        std::string type;
        std::string amount;
        int qevAmount = 0;
        double amountInUSD = 0;
        std::string market;
        std::string status;

        template <class V>
        void Visit(V& v) {
            v("id", id);
            v("symbol", symbol);
            v("gameid", gameid);
            v("to", to);
            v("type", type);
            v("amount", amount);
            v("qevAmount", qevAmount);
            v("amountInUSD", amountInUSD);
            v("market", market);
            v("status", status);
        }
    };

    struct Root1 {
        int code = 0;
        std::string message;
        std::vector<Transaction> transactions;
        int totalCount = 0;

        template <class V>
        void Visit(V& v) {
            v("code", code);
            v("message", message);
            v("transactions", transactions);
            v("totalCount", totalCount);
        }
    };

    // "createdAt" and "updatedAt" are never read or written.
    struct Transaction1 {
        std::string _id;
        double amount = 0;
        std::string to;
        std::string symbol;
        std::string status;
        std::string type;
        std::string market;
        int __v = 0;

        template <class V>
        void Visit(V& v) {
            v("_id", _id);
            v("amount", amount);
            v("to", to);
            v("symbol", symbol);
            v("status", status);
            v("type", type);
            v("market", market);
            v("__v", __v);
        }
    };

    struct Payouts {
        int code = 0;
        std::string message;
        std::vector<Transaction1> transactions;

        template <class V>
        void Visit(V& v) {
            v("code", code);
            v("message", message);
            v("transactions", transactions);
        }
    };

    struct Invite {
        std::string _id;
        std::string email;
        std::string referral_id;

        template <class V>
        void Visit(V& v) {
            v("_id", _id);
            v("email", email);
            v("referral_id", referral_id);
        }
    };

    struct RootClassForInvite {
        int code = 0;
        std::string message;
        std::vector<Invite> invites;
        int totalCount = 0;

        template <class V>
        void Visit(V& v) {
            v("code", code);
            v("message", message);
            v("invites", invites);
            v("totalCount", totalCount);
        }
    };

    struct Datum {
        std::int32_t amount = 0;
        std::string type;
        std::string description;
        std::string email;

        template <class V>
        void Visit(V& v) {
            v("amount", amount);
            v("type", type);
            v("description", description);
            v("email", email);
        }
    };

    struct RootClassForHistory {
        int code = 0;
        std::string message;
        std::vector<Datum> data;
        int count = 0;

        template <class V>
        void Visit(V& v) {
            v("code", code);
            v("message", message);
            v("data", data);
            v("count", count);
        }
    };

    // --- settings and state
    // The backend's root address, ending in "/"; empty takes the game's backend settings.
    std::string basePath;
    platform::HttpRequest currentRequest;
    std::string signatureForScore;

    // Registration form: e-mail, password, confirmation, referral code and the labels under them.
    engine::Ref<engine::InputField> emailForRegisterIF, pwdForRegisterIF, conPwdForRegisterIF, reffForRegisterIF;
    engine::Ref<engine::Text> EmptyFieldforRegister1, EmptyFieldforRegister2, EmptyFieldforRegister3,
        EmptyFieldforRegister4;
    // Login form.
    engine::Ref<engine::InputField> emailForLoginIF, pwdForLoginIF;
    engine::Ref<engine::Text> EmptyFieldforLogin1, EmptyFieldforLogin2;
    // Panels and buttons.
    engine::Ref<engine::GameObject> successfull, RegisterWithUsPanel, logInPanel, menuHeadPanel, loginButtonTopBar,
        loginButtonSettings, logOutBtn, cashoutButtonTopBar, CashOutPanel, inAppButton;
    engine::Ref<engine::Text> debugText;
    // The message of the last classified failure.
    std::string apiErrorResponse;

    // --- sign-up, login, sign-in and sign-out
    void registerWithUs();
    void loginWithUs();
    void loginwithus();
    void loginWithGoogle();
    void SignOutWithUs();
    void signOut();
    void OnSignOut();
    void SignOutFromGoogle();
    void hidelogout();
    void userBlocked();
    void hideSuccess();
    void clearallInputsforRegister();
    void clearallInputsforLogin();

    static RestAPI* Instance();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // GET "time": "TODAY_DATE" and "TODAY_DATE_TIME" from the backend's date.
    void fetchServerTimeToSaveInPrefs();

    // Signs the pending score ("server", "type") and hands it to the outbox;
    // after the backend credits it, the total is read back.
    void postScoresLevels();
    std::string getHMACBase64Text(const std::string& text) const;
    void sendScoretoServer();

    // GET "user/scores?gameId=5" into "coins".
    void GetUpdatedScore();
    // The same after a 2 s wait (the automatic re-login uses it).
    void callGetScores();

    void OpenURL(std::string url);

    // One backend call by the common rules: base address + path, the JSON
    // content type, the login token as "jwt" when authenticated, 100-continue.
    // The request is kept in currentRequest.
    platform::HttpPromise Send(platform::HttpMethod method, const std::string& path, std::string body,
                               bool authenticated, bool errorStatusAsReply);

    // --- referrals: the accepted invites (GET "user/invites") and the rewards
    // (GET "user/transactions/history"), as rows of ReferralRows.
    int InviteEntries = 0;
    int HistoryEntries = 0;
    // NoInvitesFoundText: a notice of the layout that no operation shows or hides.
    engine::Ref<engine::GameObject> NoReferralHistoryFoundText, NoInvitesFoundText;
    void GetReferralInvites();
    void GetReferralInvitesNoti();
    void GetReferralHistory();

    // Raised after an account-blocked reply (a 93-character failure body).
    engine::Event<> onAccountBlocked;

    // --- the withdraw form and its lists (RestAPIWithdraw.cpp)
    // The form checks the input it sends: address (addressInputField when that is unset).
    engine::Ref<engine::InputField> addressInputField, address, amountInputField;
    engine::Ref<engine::Text> EmptyField1, EmptyField2;
    engine::Ref<engine::GameObject> withdrawButton, withdrawSuccess;
    engine::Ref<engine::Toggle> Binance, Coinbase;
    std::string userChoiceForWithdraw = "COINBASE";
    int transactionEntries = 0;
    int payoutEntries = 0;
    engine::Ref<engine::GameObject> noHistoryFound, historyPanel, NoPayoutsText;

    void onWithdrawButtonClicked();
    void userWithdrawCoinbase();
    void userWithdrawBinance();
    void MaxValue();
    void successOnWithDraw();
    void failedOnWithdraw(const platform::HttpError& failure);
    void clearallInputs();
    void GetUserWithdrawTransactions();
    void GetPayouts();
    // Both lists again, when the last payout list had a pending payout and no
    // list is still being loaded (PayoutWatch calls it while the list shows).
    void RefreshPendingPayouts();
    // "address=A&amountInQEV=N&symbol=S&market=M&timestamp=T&gameId=5&"
    static std::string WithdrawalText(const std::string& address, int coins, const std::string& symbol,
                                      const std::string& market, std::int64_t timestamp);
    static void DescribeWithdrawForm(engine::ClassBuilder<RestAPI>& r);

private:
    enum class LoginForm { Typed, Replay, GoogleFirst, GoogleRepeat };

    void StoreServerDate(const std::string& text);
    static void ShowCoins(engine::World& world, int coins);
    void ScreenStart();
    void ShowSignedInButtons(bool signedIn);
    void SendRegistration(const std::string& email, const std::string& password);
    void OnRegistered(const Register& reply, const std::string& email, const std::string& password);
    void OnRegistrationFailed(const platform::HttpError& failure);
    void ShowRegistrationFailure(int category);
    void SendLogin(Login record, LoginForm form);
    void OnLoggedIn(const Login& reply, LoginForm form, const std::string& typedEmail);
    void OnLoginFailed(const platform::HttpError& failure, LoginForm form);
    void ShowLoginFailure(int category);
    void ShowSuccessNotice(const std::string& message);
    void AutomaticReLogin();

    void WithdrawFrame();
    void SendWithdrawal(const std::string& to, int coins, const std::string& symbol);
    void SetWithdrawInFlight(bool inFlight);
    void MarkField(const engine::Ref<engine::InputField>& field, const engine::Ref<engine::Text>& label,
                   const std::string& message);
    void ShowTransactions(const std::string& body);
    void EnsureMarket();
    // A withdrawal request is out: the button stays disabled until it is answered.
    bool withdrawInFlight_ = false;
    // The lists' loads still out, and whether the last payout list had a pending payout.
    int listLoadsInFlight_ = 0;
    bool payoutsPending_ = false;
    void ShowPayouts(const std::string& body);
    // Call 12 with both list shapes; the invites count is the player's "TotalInvited".
    void LoadInvites(bool notificationPanel);
    void ShowInvites(const RootClassForInvite& reply, bool notificationPanel);
    void ShowHistory(const RootClassForHistory& reply);
};
