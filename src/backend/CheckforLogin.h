#pragma once
// On a panel that needs an account: shown to a signed-out player, it hides
// itself and shows the login screen instead.
#include "engine/Component.h"
#include "engine/Ref.h"

class CheckforLogin : public engine::Component {
public:
    engine::Ref<engine::GameObject> LoginUI;

    void OnEnable() override;
};
