/*
 * Turns an eight-piece prize wheel to a result drawn by the backend, then pays the piece it stops
 * on. Awake loads the pieces and builds the wheel; TurnWheel asks the cloud for an index, which
 * becomes a final angle that FixedUpdate eases towards. At rest, the angle is turned back into an
 * index and the popup opens. The prize waits there until it is claimed, directly or after a
 * rewarded video. isStarted marks the motion, claimPending_ an unpaid prize, and spinId_ ties a
 * money prize to its draw.
 */
#include "rewards/FortuneWheelGameController.h"

#include <cmath>

#include "ads/HomeScreen.h"
#include "backend/BackendSettings.h"
#include "backend/PendingScoreReport.h"
#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "gamebackend/PlayfabGameController.h"
#include "gamebackend/ResponseData.h"
#include "level/GUICounter.h"
#include "platform/Preferences.h"
#include "rewards/FortuneWheelPieceObject.h"

namespace FortuneWheel {

namespace {

engine::FieldError ReadCategoryIcons(GameController& wheel, const engine::Json& j, engine::FieldContext&) {
    if (!j.is_array()) return std::string("expected an array of {category, rewardIcon}");
    // Cleared first so that reading the field again replaces the list instead of adding to it. An
    // entry without a category is read as "None".
    wheel.categoryIcons.clear();
    for (const auto& entry : j) {
        if (!entry.is_object()) return std::string("expected {category, rewardIcon}");
        wheel.categoryIcons.push_back({RewardFromName(entry.value("category", "None")), entry.value("rewardIcon", "")});
    }
    return std::nullopt;
}

PieceFeatures ReadPiece(const engine::Json& entry) {
    PieceFeatures piece;
    piece.rewardCategory = RewardFromName(entry.value("rewardCategory", "None"));
    piece.rewardAmount = entry.value("rewardAmount", 0);
    piece.rewardChance = entry.value("rewardChance", 0);
    piece.backgroundSprite = entry.value("backgroundSprite", std::string("wheel_sector"));
    piece.confetiIcon = entry.value("confetiIcon", std::string("particle"));
    engine::FieldContext context;
    // Without a backgroundColor entry the piece keeps the colour PieceFeatures starts with.
    if (entry.contains("backgroundColor"))
        engine::FieldCodec<engine::Color>::Read(entry["backgroundColor"], piece.backgroundColor, context);
    return piece;
}

} // namespace

BW_REGISTER_COMPONENT(GameController, "FortuneWheel.GameController") {
    r.Field("adUnitId", &GameController::adUnitId);
    r.Field("wheelParent", &GameController::wheelParent);
    r.Field("pieceTemplate", &GameController::pieceTemplate);
    r.Field("CustomBackgrounds", &GameController::CustomBackgrounds);
    // Read by a function instead of a member pointer, because each entry's category name has to be
    // turned into a RewardEnum.
    r.Field("categoryIcons",
            std::function<engine::FieldError(GameController&, const engine::Json&, engine::FieldContext&)>(
                ReadCategoryIcons));
    r.Field("turnCost", &GameController::turnCost);
    r.Field("useCustomBackgrounds", &GameController::useCustomBackgrounds);
    r.Field("popupPanel", &GameController::popupPanel);
    r.Field("turnButton", &GameController::turnButton);
    r.Field("rewardImageHeader", &GameController::rewardImageHeader);
    r.Field("rewardImagePopup", &GameController::rewardImagePopup);
    r.Field("rewardTextHeader", &GameController::rewardTextHeader);
    r.Field("rewardTextPopup", &GameController::rewardTextPopup);
    r.Field("turnCostText", &GameController::turnCostText);
    r.Field("noticeText", &GameController::noticeText);
    r.Field("confetiEffect", &GameController::confetiEffect);
    r.Field("WheelPanel", &GameController::WheelPanel);
    r.Field("maxLerpRotationTime", &GameController::maxLerpRotationTime);
    r.Operation("TurnWheel", &GameController::TurnWheel);
    r.Operation("ClaimReward", &GameController::ClaimReward);
    r.Operation("CallRewardedAd", &GameController::CallRewardedAd);
    r.Operation("ClosePanel", &GameController::ClosePanel);
    r.Operation("ClaimTurnCost", &GameController::ClaimTurnCost);
}

GameController* GameController::ins() { return engine::World::Current().Instance<GameController>(); }

void GameController::Awake() {
    world().RegisterInstance(*this);
    // Has to come before the two steps below: the record can replace turnCost, and CreateWheel
    // builds one object for each loaded piece.
    LoadPieces();
    if (engine::Text* cost = turnCostText.get()) cost->text = std::to_string(turnCost);
    CreateWheel();
}

void GameController::OnDestroy() { world().ClearInstance(*this); }

// The pieces are the game's "Settings/FortuneWheel" record, the one the service draws from.
void GameController::LoadPieces() {
    // Pieces already present are kept, so a second call cannot append the record again.
    if (!PiecesOfWheel.empty()) return;
    auto loaded = world().content().Load("Settings/FortuneWheel");
    if (!loaded.ok() || !loaded.value()->is_object()) {
        engine::Log::Error("Settings/FortuneWheel is missing: the wheel has no pieces");
        return;
    }
    const engine::Json& record = *loaded.value();
    controlResultReward = record.value("controlResultReward", true);
    turnCost = record.value("turnCost", turnCost);
    for (const auto& entry : record.value("pieces", engine::Json::array())) PiecesOfWheel.push_back(ReadPiece(entry));
    // Another count is only logged here, but TurnWheel then refuses to start.
    if (PiecesOfWheel.size() != 8) engine::Log::Error("Settings/FortuneWheel: pieces: expected 8 pieces");
}

void GameController::Start() { LoadRewardedAd(); }

void GameController::CreateWheel() {
    engine::GameObject* parent = wheelParent.get();
    if (!parent) return;
    for (std::size_t i = 0; i < PiecesOfWheel.size(); ++i) {
        auto made = world().Instantiate(pieceTemplate, parent);
        if (!made) {
            engine::Log::Error(made.error());
            // A failed copy ends the building; the pieces made before it stay on the wheel.
            return;
        }
        engine::GameObject& piece = *made.value();
        piece.name = "Piece " + std::to_string(i + 1);
        piece.transform().localPosition = {};
        // Eight pieces of 45 degrees fill the circle around the parent's centre: the third piece,
        // index 2, stands at 90 and the last at 315.
        piece.transform().localRotation = 45.0f * static_cast<float>(i);
        if (auto* view = piece.GetComponent<PieceObject>()) view->SetValues(static_cast<int>(i));
    }
}

int GameController::GetRewardIndex() {
    const int r = world().random().Range(0, 100);
    rewardSelected = false;
    for (std::size_t i = 0; i < PiecesOfWheel.size() && !rewardSelected; ++i)
        if (PiecesOfWheel[i].rewardChance >= r) {
            selectedRewardIndex = static_cast<int>(i);
            rewardSelected = true;
        }
    return selectedRewardIndex;
}

void GameController::SetTurnable(bool turnable) {
    if (engine::Button* button = turnButton.get()) button->interactable = turnable;
}

void GameController::TurnWheel() {
    if (isStarted || PiecesOfWheel.size() != 8) return;
    // Switched off before the request, because isStarted becomes true only when the draw has
    // arrived.
    SetTurnable(false);
    // Chooses the motion's curve in Ease: 0 takes one, other values take the other. It has no
    // effect on the prize.
    randomChange = world().random().Range(0, 3);
    currentLerpRotationTime = 0;
    if (firstSpin) {
        // Index 6 is the piece IndexOfAngle gives for an angle of 0.
        if (engine::Image* header = rewardImageHeader.get()) header->sprite = PiecesOfWheel[6].rewardIcon;
        if (engine::Text* header = rewardTextHeader.get()) header->text = std::to_string(PiecesOfWheel[6].rewardAmount);
        firstSpin = false;
    }
    // Whole turns only lengthen the show; the resting place comes from the backend's index.
    const int fullTurns = world().random().Range(5, 8);
    auto* controller = PlayfabGameController::Instance();
    if (!controller || !controller->loggedIn()) return RefuseSpin("Connect to the internet to spin the wheel.");
    // The answer can arrive after this object is gone, so the callback holds a reference it can
    // test instead of a bare this.
    auto self = ref<GameController>();
    controller->RunCloud(
        "spinWheel", nullptr, false, [self, fullTurns](const platform::GameBackendCloudResult* result) {
            if (!self) return;
            if (!result) return self->RefuseSpin("The wheel could not turn. Please try again.");
            const ResponseData response = ResponseData::From(result->functionResult);
            const auto index = response.Number();
            // The index is later used on sectorsAngles and PiecesOfWheel, so anything outside 0 to
            // 7 is refused before it gets there.
            if (!response.success || !index || *index < 0 || *index > 7) return self->RefuseSpin(response.data);
            self->OnSpinDrawn(result->functionResult.value("spinId", std::string()), *index, fullTurns);
        });
}

// The way out for a spin that did not start: it shows the reason and gives the button back.
// isStarted was not set, so the next press can try again.
void GameController::RefuseSpin(const std::string& why) {
    if (engine::Text* notice = noticeText.get()) notice->text = why;
    engine::Log::Info("The wheel did not turn: " + why);
    SetTurnable(true);
}

void GameController::OnSpinDrawn(const std::string& spinId, int index, int fullTurns) {
    // Kept until the payout, where a money prize is sent together with this id.
    spinId_ = spinId;
    if (engine::Text* notice = noticeText.get()) notice->text.clear();
    SpinTo(index, fullTurns);
}

float GameController::FinalAngleFor(int index, int fullTurns) const {
    // Subtracting full turns keeps the same resting place: a sector angle of -180 with 6 turns
    // ends at -2340, and the remainder by 360 is -180 again.
    return sectorsAngles[static_cast<std::size_t>(index)] - 360.0f * static_cast<float>(fullTurns);
}

// startAngle is left alone: it holds the last resting angle, so the wheel sets off from where it
// stands.
void GameController::SpinTo(int index, int fullTurns) {
    finalAngle = FinalAngleFor(index, fullTurns);
    currentLerpRotationTime = 0;
    isStarted = true;
}

float GameController::Ease(float t, int easing) {
    // Both curves run from 0 to 1. The first is slow at both ends and gives 0.5 at t = 0.5; the
    // second starts fast and slows down, giving 0.75 there.
    const float e = easing != 0 ? t * t * t * (t * (6 * t - 15) + 10) : 1 - (1 - t) * (1 - t);
    return engine::Mathf::Clamp01(e);
}

void GameController::FixedUpdate() {
    if (!isStarted) return;
    const float t = currentLerpRotationTime / maxLerpRotationTime;
    if (engine::GameObject* wheel = wheelParent.get())
        wheel->transform().localRotation = startAngle + (finalAngle - startAngle) * Ease(t, randomChange);
    // Advanced after the rotation is set, so the first step draws the wheel at its start angle.
    currentLerpRotationTime += world().time().fixedDeltaTime;
    if (currentLerpRotationTime <= maxLerpRotationTime) return;
    currentLerpRotationTime = maxLerpRotationTime;
    // Cleared before the award, so the next FixedUpdate returns at the top and the award is given
    // once per spin.
    isStarted = false;
    // Sets the exact final angle, since the last eased step can fall short of it and the index is
    // worked out from finalAngle.
    if (engine::GameObject* wheel = wheelParent.get()) wheel->transform().localRotation = finalAngle;
    // fmod keeps the sign, so a negative final angle leaves a remainder above -360 and at most 0,
    // the range IndexOfAngle works with.
    startAngle = std::fmod(finalAngle, 360.0f);
    GiveAwardByAngle();
}

// Index 0 rests at -90 and each further piece 45 degrees on: index 2 is at -180, index 6 at -360,
// which is also 0, and index 7 wraps round to -45. Other angles give -1.
int GameController::IndexOfAngle(int angle) {
    switch (angle) {
        case -90: return 0;
        case -135: return 1;
        case -180: return 2;
        case -225: return 3;
        case -270: return 4;
        case -315: return 5;
        case -360:
        case 0: return 6;
        case -45: return 7;
        default: return -1;
    }
}

void GameController::GiveAwardByAngle() {
    // Multiples of 45 are held exactly in a float, so the cast loses nothing for the angles
    // IndexOfAngle knows.
    const int angle = static_cast<int>(startAngle);
    engine::Log::Info(std::to_string(angle));
    const int index = IndexOfAngle(angle);
    if (index < 0) {
        engine::Log::Info("There is no reward for this angle, please check angles");
        return;
    }
    // Remembered because ClaimReward runs later and takes no index.
    rewardIndex = index;
    RewardPopup(index);
}

void GameController::RewardPopup(int index) { StartCoroutine(ShowPopupSoon(index)); }

engine::Routine GameController::ShowPopupSoon(int index) {
    engine::Log::Info(std::to_string(index));
    co_await engine::WaitForSeconds(0.1f);
    const PieceFeatures& piece = PiecesOfWheel[static_cast<std::size_t>(index)];
    if (engine::Image* image = rewardImagePopup.get()) image->sprite = piece.rewardIcon;
    if (engine::Text* text = rewardTextPopup.get()) text->text = std::to_string(piece.rewardAmount);
    // A piece worth nothing opens no popup and leaves nothing to claim, so the wheel can be turned
    // again straight away.
    if (piece.rewardAmount < 1) {
        SetTurnable(true);
        co_return;
    }
    // From here ClaimReward will pay; without this flag it returns at once.
    claimPending_ = true;
    if (engine::GameObject* popup = popupPanel.get()) popup->SetActive(true);
}

// The one payment path: a prize is paid once, whether claimed directly or after the ad.
void GameController::ClaimReward() {
    if (!claimPending_) return;
    claimPending_ = false;
    const PieceFeatures& piece = PiecesOfWheel[static_cast<std::size_t>(rewardIndex)];
    if (engine::ParticleSystem* confetti = confetiEffect.get()) {
        // A piece without its own icon leaves the particles with the sprite they had.
        if (!piece.confetiIcon.empty()) confetti->sprite = piece.confetiIcon;
        confetti->Play();
    }
    if (engine::GameObject* popup = popupPanel.get()) popup->SetActive(false);
    Pay(piece);
    SetTurnable(true);
}

void GameController::Pay(const PieceFeatures& piece) {
    switch (piece.rewardCategory) {
        case RewardEnum::None: engine::Log::Info("There is no reward for this angle, please check angles"); break;
        case RewardEnum::Gold: PayCoins(piece.rewardAmount); break;
        case RewardEnum::Money:
            // Money is handed to the game backend with the id of the draw, while gold is added on
            // the device and reported as a score.
            if (auto* controller = PlayfabGameController::Instance()) controller->AddPrize(piece.rewardAmount, spinId_);
            break;
        default: break;
    }
    // Cleared whatever the category, so this draw's id cannot go out with a later prize.
    spinId_.clear();
}

// Coins on the screen's counter (or the stored total), reported to the backend as a signed score.
void GameController::PayCoins(int amount) {
    bool counted = false;
    for (GUICounter* counter : world().FindObjectsOfType<GUICounter>(true))
        if (counter->saveName == "coins" && !counted) {
            counter->IncrementValue(amount);
            counted = true;
        }
    auto* prefs = world().Service<platform::Preferences>();
    // With no counter on the screen the stored total is raised directly: 500 coins and a prize of
    // 50 become 550.
    if (!counted && prefs) prefs->SetInt("coins", prefs->GetInt("coins", 0) + amount);
    // The amount and type are set first because Send receives only the world and the base path.
    PendingScoreReport::Set(world(), amount, "WHEEL_GOLD");
    PendingScoreReport::Send(world(), BackendSettings::Load(world()).basePath);
}

// The claim after an ad: the home side's shared rewarded video. The prize waits
// for the reward event of the video this wheel asked for; a video closed early
// or not shown pays nothing and leaves the popup open. No video ready, nothing happens.
void GameController::CallRewardedAd() {
    HomeScreen* home = HomeScreen::instance();
    auto* ads = world().Service<platform::Ads>();
    if (!claimPending_ || awaitingAdReward_ || !home || !ads ||
        !ads->IsReady(platform::FullScreenAdFormat::Rewarded, home->settings.rewardedUnit))
        return;
    // Set before the video is asked for, so a second press during it is turned away by the test
    // above.
    awaitingAdReward_ = true;
    home->ShowRewardedAd([self = ref<GameController>()](bool rewarded) {
        if (!self) return;
        // Cleared whether or not the video paid, so the player can ask for another one after
        // closing it early.
        self->awaitingAdReward_ = false;
        if (rewarded) self->DoubleReward();
    });
}

void GameController::OnRewardedAdRewarded(const platform::AdInfo& ad) {
    // Reward events for other ad units, or with no video awaited, are ignored. Should this
    // listener and the home screen's callback both report the same video, claimPending_ lets only
    // the first one pay.
    if (!awaitingAdReward_ || ad.adUnitId != adUnitId) return;
    awaitingAdReward_ = false;
    DoubleReward();
}

// Pays the piece's plain amount, the same as a direct claim.
void GameController::DoubleReward() {
    engine::Log::Info("Rewards multiplier setted as 1");
    ClaimReward();
}

// Closing hides the panel, so the wheel can be opened again.
void GameController::ClosePanel() {
    SetTurnable(!isStarted);
    if (engine::GameObject* panel = WheelPanel.get()) panel->SetActive(false);
}

void GameController::ClaimTurnCost() {
    engine::Log::Info("some");
    engine::Log::Info("should show reward");
    engine::Log::Warning("the rewarded ad call belongs here");
}

void GameController::LoadRewardedAd() {
    if (auto* ads = world().Service<platform::Ads>()) ads->Load(platform::FullScreenAdFormat::Rewarded, adUnitId);
}

// Connects the rewarded video's events to this wheel. The callbacks that use the wheel test self
// first, as the listener may outlive it.
void GameController::InitializeRewardedAds() {
    auto* ads = world().Service<platform::Ads>();
    if (!ads) return;
    auto self = ref<GameController>();
    platform::FullScreenAdListener listener;
    listener.onLoaded = [self](const platform::AdInfo&) {
        if (self) self->retryAttempt = 0;
    };
    listener.onLoadFailed = [self](const std::string&, const platform::AdError&) {
        if (!self) return;
        // The wait before the next try doubles with each failure: 2 seconds after the first, 8
        // after the third, and 64 from the sixth on. A successful load sets the count back to 0.
        self->retryAttempt += 1;
        self->Invoke(
            [self] {
                if (self) self->LoadRewardedAd();
            },
            std::pow(2.0f, static_cast<float>(std::min(6, self->retryAttempt))));
    };
    listener.onDisplayFailed = [self](const platform::AdInfo&, const platform::AdError&) {
        if (self) self->LoadRewardedAd();
    };
    // A rewarded video can be shown once, so the next one is loaded as soon as this one closes.
    listener.onHidden = [self](const platform::AdInfo&) {
        if (self) self->LoadRewardedAd();
    };
    listener.onClicked = [](const platform::AdInfo&) { engine::Log::Info("clciked"); };
    listener.onRevenuePaid = [](const platform::AdInfo&) { engine::Log::Info("NOW WORK1"); };
    listener.onRewardReceived = [self](const platform::AdInfo& ad, const platform::AdReward&) {
        if (self) self->OnRewardedAdRewarded(ad);
    };
    ads->AddListener(platform::FullScreenAdFormat::Rewarded, std::move(listener));
}

} // namespace FortuneWheel
