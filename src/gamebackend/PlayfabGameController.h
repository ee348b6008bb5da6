#pragma once
// The one component that talks to the game-backend service about sats. It
// lives for the whole run, logs the player in by the device's identifier,
// reads the balance ("PT") and today's redeemed sats ("SR"), manages the
// display name, runs the cloud functions, shows the withdraw panel's bar and
// pays out through ZEBEDEE. The service decides every amount; this shows them.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/GameBackend.h"

namespace engine {
class Button;
class InputField;
class Slider;
class Text;
} // namespace engine
struct ResponseData;

class PlayfabGameController : public engine::Component {
public:
    static constexpr float kFirstLoginRetry = 2.0f;
    static constexpr float kLongestLoginRetry = 60.0f;

    static PlayfabGameController* Instance();

    std::string titleId = "B71CK";
    bool infoGetUserVirtualCurrency = true;
    bool infoGetPlayerProfile = true;
    bool WannaUseLeaderboard = false;
    int ShowTournamentPanel = 0;

    int Totalsats = 0;
    int satsRedeemed = 0;
    int satsRedeemedValue = 200;
    int totalSatoshiRedeemed = 0;
    int satoshiToDetuct = 0;

    engine::Ref<engine::InputField> UserNameField;
    engine::Ref<engine::Text> UserNoticeText;
    engine::Ref<engine::Text> ErrorMsg;
    engine::Ref<engine::GameObject> NoticeMsg;
    engine::Ref<engine::Slider> FillSlider;
    engine::Ref<engine::Text> FillText;
    engine::Ref<engine::Text> RedeemSatsTxt;
    engine::Ref<engine::Button> WithdrawButton;
    engine::Ref<engine::GameObject> loding_canva;
    engine::Ref<engine::GameObject> WithdrawPanel, UserNamePanel, TournamentPanel, SharePanel, LuckyWheelPanel,
        LeaderboardPanel, EarnSatPanel;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Login();
    void GetPlayerProfile();
    void SetName();
    void SetPlayerDisplayName(const std::string& name);
    void CheckHasDayPassed();
    void GiveSomething();
    // A level was loaded: the service opens its play and makes the id its win is paid against.
    void StartLevelPlay();
    // The won level's sat, paid against the id of the level's play.
    void AddPoint(int amount);
    // A wheel prize the service drew: paid against its spin.
    void AddPrize(int amount, const std::string& spinId);
    void GetPoint();
    void GetsatRedeemed();
    void Withdraw(int ignored);
    void WithdrawAll();
    void PaymentSuccessful();
    void CheckHighScore(int score);
    void PostScoreToLeaderboard(int score);
    void OpenWithdrawPanel();
    void OnOpenWithdrawPanel();
    void OpenLuckyWheelPanel();
    void OpenSharePanel();
    void OpenLeaderboardPanel();

    bool loggedIn() const { return loggedIn_; }
    // The service knows no display name yet: the name panel comes with the first sat panel opened.
    bool needsName() const { return needsName_; }
    bool withdrawInFlight() const { return withdrawInFlight_; }
    const std::string& levelId() const { return levelId_; }
    float nextLoginRetry() const { return loginRetry_; }
    // Runs a cloud function; the reply (or nothing, on a failure) goes to onReply.
    void RunCloud(const std::string& name, const nlohmann::json& parameter, bool playStream,
                  std::function<void(const platform::GameBackendCloudResult*)> onReply);

private:
    platform::GameBackend* Backend() const;
    std::string DeviceId() const;
    void OnLoggedIn(const platform::GameBackendLoginResult& result);
    void OnLoginFailed(const platform::GameBackendError& error);
    void Credit(int amount, nlohmann::json parameter);
    int WithdrawAmount() const;
    void OnWithdrawReply(const ResponseData& response);
    void SetWithdrawing(bool inFlight);
    void UpdateBar();
    static void ShowPanel(const engine::Ref<engine::GameObject>& panel, bool shown = true);
    void OpenSatPanel(const engine::Ref<engine::GameObject>& panel);
    void OnNameKnown(bool missing);
    bool EarnSatCardGivesWay() const;

    bool loggedIn_ = false;
    bool withdrawInFlight_ = false;
    bool needsName_ = false;
    bool levelAwaitingId_ = false; // a level was loaded before the login
    std::string levelId_;          // the open level play's id, from the service
    std::string earnSatScene_;     // the screen the earning card was shown on
    bool earnSatGreeting_ = false; // the card is up until it gives way
    float loginRetry_ = kFirstLoginRetry;
};
