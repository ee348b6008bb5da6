#pragma once
// On a home screen: a player without an account ("firstTime" still 0) sees a
// sign-in button a second after the screen opens; it leads to the login screen.
#include "engine/Component.h"
#include "engine/Ref.h"

namespace Zephrane::MapScripts {

class FirstTimeLogin : public engine::Component {
public:
    engine::Ref<engine::GameObject> firstTimeButton;
    engine::Ref<engine::GameObject> loginScreen;
    engine::Ref<engine::GameObject> menu;
    float delaySeconds = 1.f;

    void Start() override;
    // Once the player has an account the button goes away.
    void Update() override;
    void ShowButton();
    // The button: while the player has no account, the login screen instead of the menu.
    void OpenLogin();

private:
    bool HasNoAccount() const;
};

} // namespace Zephrane::MapScripts
