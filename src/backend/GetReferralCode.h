#pragma once
// Shows the player's own referral code; signed out it shows "your code".
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

class GetReferralCode : public engine::Component {
public:
    engine::Ref<engine::Text> referralcodeText;

    void Start() override { Show(); }
    // Again each time the code's screen opens: a login since may have brought a code.
    void OnEnable() override { Show(); }
    void Show();
};
