#pragma once
// The offer made when the moves run out: a few more moves for coins or for a
// rewarded video. Declining it (or the back key) loses the level.
#include <string>

#include "engine/Ref.h"
#include "level/GameSettings.h"
#include "screens/Popup.h"

class GUICounter;

namespace Zephrane::Scripts::Popups {

class OutOfMoves : public Popup {
public:
    static thread_local engine::Ref<OutOfMoves> popup; // the offer on screen, for the rewarded-video routing

    engine::Ref<GUICounter> coinsPriceGUI;
    GameSettings gameSettings;
    std::string signatureForScore; // the last report's signed text

    void Awake() override;
    void Start() override;

    void BuyContinue();
    void Continue();
    // A rewarded video watched for this offer: the moves come free.
    void OnRewarded();
    void CancelContinue();
    void ApplyContinue();
    void ApplyDecline();
    void TakeAnswerInputs();
    void BackButton() override;

private:
    void postScoresLevels();
};

} // namespace Zephrane::Scripts::Popups
