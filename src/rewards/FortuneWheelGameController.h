#pragma once
// The lucky wheel: eight pieces, a 5 s spin of five to seven turns eased in
// physics steps, the prize popup and its payment. The prize is drawn by the
// game-backend service ("spinWheel", with the wheel's own weights and a
// daily number of free spins); the wheel only animates to the drawn sector,
// so the game cannot choose its own sats. Money pays sats against that spin,
// Gold pays coins reported as "WHEEL_GOLD"; the other kinds are shown only.
#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/Ads.h"
#include "rewards/FortuneWheelTypes.h"

namespace engine {
class Button;
class Image;
class ParticleSystem;
class Text;
} // namespace engine

namespace FortuneWheel {

class GameController : public engine::Component {
public:
    using RewardEnum = FortuneWheel::RewardEnum;

    static GameController* ins();

    int retryAttempt = 0;
    std::string adUnitId = "b7a1c2d3e4f50617";
    std::vector<PieceFeatures> PiecesOfWheel;
    engine::Ref<engine::GameObject> wheelParent;
    std::string pieceTemplate = "Prefabs/WheelPiece";
    std::vector<std::string> CustomBackgrounds;
    std::vector<CategoryIcons> categoryIcons;
    int turnCost = 0;
    bool controlResultReward = true;
    bool useCustomBackgrounds = false;
    engine::Ref<engine::GameObject> popupPanel;
    engine::Ref<engine::Button> turnButton;
    engine::Ref<engine::Image> rewardImageHeader, rewardImagePopup;
    engine::Ref<engine::Text> rewardTextHeader, rewardTextPopup, turnCostText, noticeText;
    engine::Ref<engine::ParticleSystem> confetiEffect;
    engine::Ref<engine::GameObject> WheelPanel;

    std::array<float, 8> sectorsAngles{-90, -135, -180, -225, -270, -315, -360, -45};
    float startAngle = 0;
    float finalAngle = 0;
    float currentLerpRotationTime = 0;
    float maxLerpRotationTime = 5;
    int rewardIndex = 0;
    int randomChange = 0;
    int selectedRewardIndex = 0;
    bool isStarted = false;
    bool firstSpin = true;
    bool rewardSelected = false;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void TurnWheel();
    void ClaimReward();
    void CallRewardedAd();
    void DoubleReward();
    void ClosePanel();
    void ClaimTurnCost();
    int GetRewardIndex();
    void CreateWheel();
    void GiveAwardByAngle();
    void RewardPopup(int index);
    void InitializeRewardedAds();
    void LoadRewardedAd();
    // The reward event of a rewarded ad: pays the pending prize only when it is this wheel's ad.
    void OnRewardedAdRewarded(const platform::AdInfo& ad);

    // Starts the spin to the sector the service drew.
    void SpinTo(int index, int fullTurns);
    // The wheel angle that puts sector index under the pointer after fullTurns turns.
    float FinalAngleFor(int index, int fullTurns) const;
    static float Ease(float t, int easing);
    // The prize index of a settled angle, or -1 when no sector sits there.
    static int IndexOfAngle(int angle);
    const std::string& pendingSpinId() const { return spinId_; }

private:
    void LoadPieces();
    void OnSpinDrawn(const std::string& spinId, int index, int fullTurns);
    void RefuseSpin(const std::string& why);
    void Pay(const PieceFeatures& piece);
    void PayCoins(int amount);
    engine::Routine ShowPopupSoon(int index);
    void SetTurnable(bool turnable);

    std::string spinId_;
    bool awaitingAdReward_ = false;
    bool claimPending_ = false;
};

} // namespace FortuneWheel
