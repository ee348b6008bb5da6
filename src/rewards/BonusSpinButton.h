#pragma once
// The home screen's button to the bonus wheel. It hides once the window's
// spins are used up, until 24 hours after the last spin by the server clock.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
}

namespace Zephrane::Scripts::GameGUI::BonusSpin {

class BonusSpin;

class BonusSpinButton : public engine::Component {
public:
    static constexpr double kWindowSeconds = 24 * 3600.0;

    engine::Ref<BonusSpin> spin; // the popup, once it has been opened
    engine::Event<> OnSpinEvent;

    void Start() override;
    void OnDisable() override;

    void CheckForSpin();
    void CheckSpin();
    void OnClick();
    void OnSpin();
    void SetDate();

private:
    void SetShown(bool shown);
    void ResumePendingSpin();
    engine::Subscription waitForServerDate_;
    engine::Subscription waitToResume_;
};

} // namespace Zephrane::Scripts::GameGUI::BonusSpin
