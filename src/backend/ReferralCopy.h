#pragma once
// The copy button beside the referral code: the code goes to the system
// clipboard and a notice shows for 5 s.
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

class ReferralCopy : public engine::Component {
public:
    static constexpr float kNoticeSeconds = 5.0f;

    engine::Ref<engine::Text> referralCode;
    engine::Ref<engine::GameObject> referralSuccess;

    void CopyToClipboard();
};
