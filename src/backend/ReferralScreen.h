#pragma once
// The referral screen: the player's code, the share buttons, the invitation
// milestones and the two lists. Opening it loads both lists.
#include "engine/Component.h"
#include "engine/Ref.h"

class ReferralScreen : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    // Empty on another screen object (the account panel's button): the screen's referral panel.
    void Open();
    void Close();

private:
    engine::GameObject* Panel();
};
